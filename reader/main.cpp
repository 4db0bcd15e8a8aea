// nvreader: plays a quiz project as up to seven pages in one window.
#include "application.h"
#include "tform1.h"

int main() {
    tovrin::Application application("nvreader");
    application.setTitle("Tovrin Engine Reader");
    application.AddWindow(tovrin::reader::Form1);
    application.RunEventLoop();
    return 0;
}

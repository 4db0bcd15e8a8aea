// nveditor: the splash window, then the editor window, until Exit or the editor window closes.
#include "application.h"
#include "editor_assets.h"
#include "tform1.h"
#include "tform2.h"

int main() {
    tovrin::Application app("nveditor");
    app.setTitle("Tovrin Engine");
    app.setWindowIcon(tovrin::editor::assets::windowIcon());
    app.AddWindow(Form1);
    app.AddWindow(Form2);
    app.RunEventLoop();
    return 0;
}

// The place of the media player MediaPlayer1 until the media player lands: there is no sound
// device yet, so opening and playing the music succeed and play nothing.
#pragma once

namespace tovrin::reader {

class MediaPlayerPlaceholder {
public:
    // The media player replaces these with the real Open of "music.wav" and Play.
    void Open() {}
    void Play() {}
};

}  // namespace tovrin::reader

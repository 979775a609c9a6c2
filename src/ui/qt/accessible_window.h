#pragma once

namespace ui::qt {

// Screen readers learn what a top-level window is from its role: the main
// window is announced as a frame (an application's window), a window shown
// over another one (the help window) as a dialog. Without this Qt takes a
// plain top-level widget for a client area ("filler" to AT-SPI). Installed
// once, before the first window is built.
void announceFormWindows();

}  // namespace ui::qt

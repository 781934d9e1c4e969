#pragma once
// Clicks into a program that runs on Qt's VNC platform, as a VNC viewer would: the
// one way to press a button of a separate phone process. Test thread only.

namespace qel::test {

// Connects to the VNC server on 127.0.0.1:port, presses and releases the left button
// at (x, y) of its screen. False when the server does not answer the handshake.
bool VncClick(int port, int x, int y);

}  // namespace qel::test

#pragma once
// MouseLock: the pointer-lock flag of the character kit. While it is true, look input and item
// use reach the local character; the pause menu and the inventory button take it away, every
// spawn and the touch controller give it back, and tooltips stay hidden while it is set.
struct MouseLock {
  static inline bool mouseLocked = false;  // default false: nothing is locked before a character exists
};

// Removed once the window layer lands.

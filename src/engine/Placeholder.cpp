// Removed once the engine window lands.

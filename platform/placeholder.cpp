// Removed once the platform layer has a source of its own.

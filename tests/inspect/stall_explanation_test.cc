// Filled in with the stall explanation.

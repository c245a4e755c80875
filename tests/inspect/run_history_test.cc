// Filled in with the run history.

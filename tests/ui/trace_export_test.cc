// Filled in with the trace export.

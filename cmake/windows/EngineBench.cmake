# The Windows build measures the engine's figures only (throughput and
# overhead); the window benchmarks drive an X server.

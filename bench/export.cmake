# Benchmarks of the export library.

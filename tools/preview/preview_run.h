// The preview run: checks every input, drives the library through the host
// kit in the Android host's call order, and writes the pictures.
#pragma once

#include <cstdio>
#include <vector>

#include "hostkit/options.h"

// Returns the process exit status: 0 after writing every file, 1 when an
// input is bad (message on stderr, nothing rendered) or a step fails.
int runPreview(const PreviewOptions& options);

// Nearest-rank percentile (0 < share <= 1) of the values; 0 for none.
double percentile(std::vector<double> values, double share);

// Samples: the form that edits the criteria of the current sample, and the
// computation of a sample's membership from its criteria.
#pragma once

// Recompute the membership bytes and the size of `current_sample`.
void sample_compute();
// The same for any sample.
void sample_compute_of(int sample);
// The sample form: the on-highlight hook of the bar item " Sample ".
void sample_definition();

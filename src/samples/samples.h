// samples/: the twelve samples. Their membership computed from the nine
// criteria of each sample (membership.cpp, part of the model: it uses only
// the table model), and the form that edits the criteria of the current
// sample (sample_form.cpp, a handler: it uses dialogs/ and ui/ as well).
#pragma once

struct SampleCriterion;

// The condition that takes every non-empty cell of the column.
inline constexpr const char* SAMPLE_ALL = "'all'";
// The numeric operators in the order of their numbers 1 to 6.
extern const char* const sample_operators[6];
// True when the criterion names a column.
bool criterion_in_use(const SampleCriterion& k);

// Recompute the membership bytes and the size of `current_sample`.
void sample_compute();
// The same for any sample.
void sample_compute_of(int sample);
// The sample form: the on-highlight hook of the bar item " Sample ".
void sample_definition();

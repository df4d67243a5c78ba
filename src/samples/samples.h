// samples/: the sample form that edits the criteria of the current sample
// (a handler).
//
// May use dialogs/, ui/, model/ and platform/.
#pragma once

#include "ui/ui.h"

// The sample form: the on-highlight hook of the bar item " Sample ".
void sample_definition();
extern const MenuEntry sample_definition_entry;

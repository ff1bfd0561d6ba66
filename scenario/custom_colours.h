#pragma once

// The colour chooser's custom colours on their way into the toolkit's colour
// dialog and back.
#include "scenario/scenario_model.h"

#include <array>
#include <optional>

using CustomColours = std::array<std::optional<Rgb>, CUSTOM_COLOUR_COUNT>;

// The entries to give the dialog, one for every slot. The GTK dialog packs
// the colours it is given to the front of its palette and hands the palette
// back by position, so a slot without a colour needs an entry as well to
// keep the slots after it in place: it gets white, as a free entry looks.
std::array<Rgb, CUSTOM_COLOUR_COUNT> CustomColoursForDialog(const CustomColours& stored);

// The custom colours after the dialog handed back `shown` (no value: the
// dialog handed nothing back for that entry). Entry i belongs to slot i. A
// white entry, or one not handed back, leaves its slot as it was; any other
// entry is stored as its cube colour.
CustomColours CustomColoursFromDialog(const CustomColours& stored, const CustomColours& shown);

// The custom colours given to the colour dialog and taken back from it.
#include "scenario/custom_colours.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace {

const Rgb WHITE{255, 255, 255};
const Rgb BLUE{40, 83, 255};
const Rgb RED{255, 40, 40};

// A palette with the given slots set, all others without a colour.
CustomColours Slots(std::initializer_list<std::pair<int, Rgb>> set)
{
    // Starts from a palette without colours, so the slots that are not named stay empty. Slot
    // numbers here count from 0.
    CustomColours colours;
    for (const auto& [slot, colour] : set)
        colours[slot] = colour;
    return colours;
}

// What the dialog hands back when the user leaves its palette alone: every
// entry as it was given.
CustomColours Untouched(const CustomColours& stored)
{
    CustomColours shown;
    // CustomColoursForDialog fills free slots with white, so `shown` has a colour in every slot.
    // CustomColoursFromDialog has to recognise those white entries as still free.
    const auto entries = CustomColoursForDialog(stored);
    for (int i = 0; i < CUSTOM_COLOUR_COUNT; ++i)
        shown[i] = entries[i];
    return shown;
}

// Turns a palette into text, so that a failed comparison shows which slots differ. Slots are
// numbered from 1 and empty ones are left out: BLUE in slot 2 gives "3=40 83 255; ", and an empty
// palette gives "".
std::string Describe(const CustomColours& colours)
{
    std::string text;
    for (int i = 0; i < CUSTOM_COLOUR_COUNT; ++i) {
        if (colours[i])
            text += std::to_string(i + 1) + "=" + std::to_string(colours[i]->red) + " " +
                    std::to_string(colours[i]->green) + " " + std::to_string(colours[i]->blue) +
                    "; ";
    }
    return text;
}

TEST(CustomColoursTest, EverySlotGetsItsOwnEntryAndFreeSlotsAreWhite)
{
    const auto entries = CustomColoursForDialog(Slots({{2, BLUE}, {15, RED}}));
    for (int i = 0; i < CUSTOM_COLOUR_COUNT; ++i) {
        const Rgb expected = i == 2 ? BLUE : i == 15 ? RED : WHITE;
        EXPECT_EQ(expected, entries[i]) << i;
    }
}

TEST(CustomColoursTest, EntriesComeBackIntoTheirOwnSlots)
{
    const struct
    {
        const char* name;
        CustomColours stored;
        CustomColours shown;
        // `expected` can differ from `shown` in two ways. White in a free slot means no colour was
        // chosen, and some colours come back adjusted: {200, 30, 30} as {212, 40, 40} and {0, 0,
        // 0} as {40, 40, 40}, while RED and BLUE stay as they are.
        CustomColours expected;
    } cases[] = {
        {"untouched, third slot only", Slots({{2, BLUE}}), Untouched(Slots({{2, BLUE}})),
         Slots({{2, BLUE}})},
        {"untouched, first and third", Slots({{0, RED}, {2, BLUE}}),
         Untouched(Slots({{0, RED}, {2, BLUE}})), Slots({{0, RED}, {2, BLUE}})},
        {"untouched, empty", Slots({}), Untouched(Slots({})), Slots({})},
        {"a white colour stays set", Slots({{4, WHITE}}), Untouched(Slots({{4, WHITE}})),
         Slots({{4, WHITE}})},
        {"added into a free entry", Slots({{2, BLUE}}),
         Slots({{0, WHITE}, {1, {200, 30, 30}}, {2, BLUE}}),
         Slots({{1, {212, 40, 40}}, {2, BLUE}})},
        {"changed entry", Slots({{0, RED}, {2, BLUE}}),
         Slots({{0, RED}, {1, WHITE}, {2, {0, 0, 0}}}), Slots({{0, RED}, {2, {40, 40, 40}}})},
        {"white over a set entry keeps it", Slots({{0, RED}}), Slots({{0, WHITE}}),
         Slots({{0, RED}})},
        {"entries not handed back", Slots({{0, RED}, {9, BLUE}}), Slots({}),
         Slots({{0, RED}, {9, BLUE}})},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(Describe(entry.expected),
                  Describe(CustomColoursFromDialog(entry.stored, entry.shown)))
            << entry.name;
    }
}

} // namespace

// Linked against the whole core library and the toolkit's base library
// alone: it only links while no part of the core needs a window.
#include "board/scene_encoding.h"
#include "link/link.h"
#include "scenario/scenario_reader.h"

int main()
{
    Scenario scenario;
    ReadScenarioText("[Scene1]\nname=Check\n", scenario);
    return scenario.scenes.size() == 1 && !link_isopen() ? 0 : 1;
}

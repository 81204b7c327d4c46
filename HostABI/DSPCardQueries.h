#pragma once
// Host services that describe the DSP cards the host has. A host without the
// service has no cards.
#include <cstdint>

extern "C" {
// How many DSP cards of the given type code the host has.
typedef int32_t (*ZvCountDSPCardsOfTypeFn)(void* i_hostContext, int32_t i_cardType);
}

#define ZV_SERVICE_COUNT_DSP_CARDS_OF_TYPE "DSPCards.CountOfType"

#pragma once
// The library's entries to the workstation's offline services: selection
// queries, status text, version, DSP-card presence and DirectMIDI clients.
// Each gives the library's neutral answer when the host offers no service.
#include <cstdint>

#include "HostABI/DirectMidiServices.h"

// The host's value for a selector about the process's selection into
// *io_value; -9099 (and *io_value unchanged) when the host does not answer.
int32_t FicGestalt(const void* i_process, uint32_t i_selector, int64_t* io_value);
// Shows the process's status text of a kind; nothing without the service.
void FicSetStatusText(const void* i_process, int32_t i_kind, const char* i_text);
// The workstation's version, 0 when it does not say.
int32_t FicGetVersion();
// Whether the host has at least one DSP card of the type code.
bool HostHasDSPCardType(int32_t i_cardType);

// DirectMIDI registration: the host's answer (accepted when its low 16 bits
// are 0), -2802 without the service.
int32_t FicRegisterDirectMIDIClient(int32_t i_version, const void* i_process, void** o_handle);
int32_t FicUnRegisterDirectMIDIClient(void* i_handle);
// The registration's interface, null when the host gives none.
const ZvDirectMidiInterface* FicGetDirectMIDIInterface(void* i_handle);

#pragma once
// Who hears that keyboard editing of an LED display has ended (after the
// typed number was stored or dropped).
class ILEDDisplayClient {
public:
    virtual ~ILEDDisplayClient() = default;
    virtual void LEDEditingEnded() = 0;
};

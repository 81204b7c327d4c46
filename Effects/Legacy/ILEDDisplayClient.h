#pragma once
// The client of an LED number display. The display calls only
// LEDEditingEnded, when an edit by keyboard or drag is over.
class ILEDDisplayClient {
public:
    virtual ~ILEDDisplayClient() = default;
    virtual void LEDValueEdited(float i_value) = 0;
    virtual void UpdateUnitIndicator() = 0;
    virtual void LEDEditingEnded() = 0;
};

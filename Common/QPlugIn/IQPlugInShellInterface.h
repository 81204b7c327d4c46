#pragma once
// What a product's plug-in object calls on its shell: it declares itself, its
// controls and its meters, asks for control values and posts new ones, and
// reaches the host and its editor only through here.
#include <array>
#include <cstdint>
#include <string>

class IEpMessage;
class QPluginControl;
class QPluginControl_Continuous;
class QPluginControl_Discrete;

class IQPlugInShellInterface {
public:
    using Version = std::array<int32_t, 3>;

    virtual ~IQPlugInShellInterface() = default;

    // The names are kept as given (not copied): pass strings that live as
    // long as the instance. The code's lowest byte becomes '0' + i_digit.
    virtual void SetIdentity(const char* i_maker, const char* i_product, uint32_t i_code, int32_t i_digit) = 0;
    virtual void DisableBypassHandling() = 0;
    // Copies three values.
    virtual void SetVersion(const int32_t* i_version) = 0;
    virtual Version GetVersion() const = 0;
    virtual void GetPlugInInfo(int32_t* o_first, int32_t* o_second, bool* o_flag) = 0;
    // Hands the control to the shell, which deletes it. Publishing clears
    // its hidden flag so that the host is told of it. Answers false when the
    // index is taken or out of range; the control is then kept unused until
    // the shell goes.
    virtual bool AddControl(int32_t i_controlIndex, QPluginControl* i_control, bool i_publish) = 0;
    // The first master bypass control given stays; the control is not
    // adopted (add it at an index too).
    virtual void SetBypassControl(QPluginControl* i_control, bool i_publish) = 0;
    // Indices must be below GetNumControls().
    virtual QPluginControl* GetControl(int32_t i_controlIndex) = 0;
    virtual QPluginControl_Discrete* GetDiscreteControl(int32_t i_controlIndex) = 0;
    virtual QPluginControl_Continuous* GetContinuousControl(int32_t i_controlIndex) = 0;
    virtual QPluginControl* GetBypassControl() = 0;
    virtual int32_t GetNumControls() = 0;
    // A second record at the same index replaces the first.
    virtual void AddMeter(int32_t i_meterIndex, const std::string& i_name, int32_t i_kind, int32_t i_flag,
                          float i_rangeDB, int32_t i_extra) = 0;
    virtual void SetControlSlot(int32_t i_index, QPluginControl* i_control) = 0;
    virtual void RegisterPersistentLong(int32_t i_controlIndex, int32_t i_extra, const std::string& i_name) = 0;
    virtual void RegisterPersistentDouble(int32_t i_controlIndex, int32_t i_extra, const std::string& i_name) = 0;
    virtual void SendMessageToUI(const IEpMessage& i_message) = 0;
    // Reports every control's value back to the plug-in object, then the
    // master bypass; before the instance is initialised they are queued.
    virtual void NotifyAll() = 0;
    virtual void ControlChanged(int32_t i_controlIndex) = 0;
    // 0.0 when the index has no continuous control.
    virtual double GetControlValue(int32_t i_controlIndex) = 0;
    // Posts the value to the host as the user's edit.
    virtual void SetControlValue(int32_t i_controlIndex, double i_value) = 0;
    virtual void YieldToHost() = 0;
    virtual int64_t GetElapsedMilliseconds() = 0;
    virtual int64_t GetElapsedMicroseconds() = 0;
    // 0 when the index has no discrete control.
    virtual int32_t GetControlStep(int32_t i_controlIndex) = 0;
    virtual void SetControlStep(int32_t i_controlIndex, int32_t i_step) = 0;
    virtual bool IsSideChainConnected() = 0;
    virtual int32_t GetNumInputs() = 0;
    virtual int32_t GetNumChannels() = 0;
};

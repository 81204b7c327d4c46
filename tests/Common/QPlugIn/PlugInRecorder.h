/*
 * The recorders here hold a reference to one log: an override appends a short text, and some then
 * forward to the base class so that its own behaviour still runs. Because plug-in, algorithm and
 * adapter write to the same vector, the order of entries is the order of calls. Plug-in and
 * algorithm also log from their destructors, which makes the order of teardown visible, so the log
 * has to outlive them.
 */
#pragma once
// Test doubles of a product's plug-in object and of the process adapter that
// write every call they receive into one shared log, so that tests can check
// the order in which the framework calls them.
#include "Common/Controls/QPluginControl.h"
#include "Common/QPlugIn/CKelvoyPlugIn.h"
#include "Common/QPlugIn/CPlugInAlgorithm.h"
#include "Common/QPlugIn/IQPlugInAdapterInterface.h"

#include <functional>
#include <string>
#include <vector>

namespace qplugin_test {

using Log = std::vector<std::string>;

class CRecordingPlugIn : public CKelvoyPlugIn {
public:
    explicit CRecordingPlugIn(Log& io_log) : m_log(io_log) {}
    ~CRecordingPlugIn() override { m_log.push_back("~plugin"); }

    void SetAlgorithm(CPlugInAlgorithm* i_algorithm) override
    {
        // The entry is written before the base version runs, so whatever that call sets off in
        // turn appears after it in the log.
        m_log.push_back("SetAlgorithm");
        CKelvoyPlugIn::SetAlgorithm(i_algorithm);
    }
    void SetShell(IQPlugInShellInterface* i_shell) override
    {
        m_log.push_back("SetShell");
        CKelvoyPlugIn::SetShell(i_shell);
        // The hook runs after the base class has received the shell, so a test can act at exactly
        // that point of the set-up. Calling an empty std::function would throw, hence the check.
        // With a hook set, i_shell must not be null, because it is dereferenced here.
        if (m_onSetShell)
            m_onSetShell(*i_shell);
    }
    // This override and the four after it log without forwarding, so the base handlers for these
    // notifications do not run in tests.
    void OnEditorAttached(bool i_attached) override { m_log.push_back(std::string("editor ") + (i_attached ? "1" : "0")); }
    void Idle(int64_t i_ms) override { m_log.push_back("idle " + std::to_string(i_ms)); }
    void OnProcessBypass(bool i_bypass) override { m_log.push_back(std::string("process bypass ") + (i_bypass ? "1" : "0")); }
    void OnSideChainChanged(bool i_on) override { m_log.push_back(std::string("side chain ") + (i_on ? "1" : "0")); }
    void OnBypassChanged(bool i_on) override { m_log.push_back(std::string("bypass ") + (i_on ? "1" : "0")); }
    void OnControlChanged(int32_t i_index, QPluginControl* i_control, int32_t i_step) override
    {
        m_log.push_back("step " + std::to_string(i_index) + "=" + std::to_string(i_step));
        CKelvoyPlugIn::OnControlChanged(i_index, i_control, i_step);
    }
    void OnControlValueChanged(int32_t i_index, QPluginControl* i_control, double i_value) override
    {
        // std::to_string gives a double six decimals: 0.25 for index 3 is logged as "value
        // 3=0.250000". Expected strings have to use that form, and smaller differences do not
        // show.
        m_log.push_back("value " + std::to_string(i_index) + "=" + std::to_string(i_value));
        CKelvoyPlugIn::OnControlValueChanged(i_index, i_control, i_value);
    }
    void HandleMessage(const IEpMessage&) override { m_log.push_back("message"); }

    using CKelvoyPlugIn::m_stepSignals;
    using CKelvoyPlugIn::m_valueSignals;

    std::function<void(IQPlugInShellInterface&)> m_onSetShell;

private:
    Log& m_log;
};

// The base algorithm, made concrete, logging its set-up and lifetime.
class CRecordingAlgorithm : public CPlugInAlgorithm {
public:
    explicit CRecordingAlgorithm(Log& io_log) : m_log(io_log) {}
    ~CRecordingAlgorithm() override { m_log.push_back("~algorithm"); }
    void Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_rate, bool i_long) override
    {
        // Two inputs, two channels, 44100 and false give "initialize 2 2 44100 short".
        m_log.push_back("initialize " + std::to_string(i_inputs) + " " + std::to_string(i_channels) + " " +
                        std::to_string(i_rate) + (i_long ? " long" : " short"));
        CPlugInAlgorithm::Initialize(i_inputs, i_channels, i_rate, i_long);
    }
    void SetFlag(bool i_bypassed) override
    {
        m_log.push_back(std::string("flag ") + (i_bypassed ? "1" : "0"));
        CPlugInAlgorithm::SetFlag(i_bypassed);
    }
    void Reset() override
    {
        m_log.push_back("reset");
        // The qualified name calls the CMeterCache version directly; an unqualified Reset() would
        // come back to this override and recurse without end.
        CMeterCache::Reset();
    }
    int32_t GetLatency() override { return 0; }

private:
    Log& m_log;
};

// A pure sink: posted values and steps are logged but not sent back to the plug-in, so a test that
// needs the host's echo has to make that call itself.
class CRecordingAdapter : public IQPlugInAdapterInterface {
public:
    explicit CRecordingAdapter(Log& io_log) : m_log(io_log) {}

    void PostControlValue(int32_t i_index, double i_value) override
    {
        m_log.push_back("post value " + std::to_string(i_index) + "=" + std::to_string(i_value));
    }
    void PostControlStep(int32_t i_index, int32_t i_step) override
    {
        m_log.push_back("post step " + std::to_string(i_index) + "=" + std::to_string(i_step));
    }
    void PushControl(int32_t i_index) override { m_log.push_back("push " + std::to_string(i_index)); }
    void PushBypassControl() override { m_log.push_back("push bypass"); }
    void RegisterPersistentLong(int32_t i_index, int32_t i_extra, const std::string& i_name) override
    {
        m_log.push_back("long " + std::to_string(i_index) + " " + std::to_string(i_extra) + " " + i_name);
    }
    void RegisterPersistentDouble(int32_t i_index, int32_t i_extra, const std::string& i_name) override
    {
        m_log.push_back("double " + std::to_string(i_index) + " " + std::to_string(i_extra) + " " + i_name);
    }
    void YieldToHost() override { m_log.push_back("yield"); }
    void SendMessageToUI(const IEpMessage&) override { m_log.push_back("to ui"); }

private:
    Log& m_log;
};

} // namespace qplugin_test

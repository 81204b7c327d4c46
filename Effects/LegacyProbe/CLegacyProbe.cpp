/*
 * Registers the gain and mode controls, forwards their values to the engine setters that derived
 * classes supply, and records what it was told. InitializeEffect sets up the controls, then the
 * meter, then the idle client; UpdateEditorDisplays passes meter readings on to the editor.
 */
#include "Effects/LegacyProbe/CLegacyProbe.h"

#include "HostABI/FourCC.h"
#include "HostLibrary/AudioSuiteHost.h"
#include "HostLibrary/CPluginControl_Linear.h"
#include "HostLibrary/CPluginControl_List.h"

using zovud::FourCC;

CLegacyProbe::CLegacyProbe()
{
    SetProductInfo("Legacy Probe", "1.0.2,test build");
}

CLegacyProbe::~CLegacyProbe() = default;

int32_t CLegacyProbe::InitializeEffect()
{
    CLegacyEffect::InitializeEffect();
    CProcess::AddControl(new CPluginControl_Linear(FourCC("gain"), "Gain\nGn", 0.0, 2.0, 0.01, 1.0));
    // The list order must match EMode, because ApplyControlValue passes the step to SetMode
    // unchanged.
    CProcess::AddControl(new CPluginControl_List(FourCC("mode"), "Mode\nMd", {"Pass", "Invert\nInv", "Mute"}, 0));
    DefineControls();
    AddMeter(SMeterDescription("Out\nO", 1, 0));
    return FicInstallIdleClient(this);
}

void CLegacyProbe::ApplyControlValue(int32_t i_number)
{
    CLegacyEffect::ApplyControlValue(i_number);
    double value = 0.0;
    switch (i_number) {
    case c_gainControl:
        value = GetContinuousControlValue(c_gainControl);
        SetGain(value);
        break;
    case c_modeControl:
        value = GetDiscreteControlValue(c_modeControl);
        SetMode(GetDiscreteControlValue(c_modeControl));
        break;
    default: break;
    }
    // At 256 entries the oldest goes before the new one is added. Numbers without a case above are
    // recorded too, with value 0.
    if (m_applied.size() == c_maxRecorded)
        m_applied.erase(m_applied.begin());
    m_applied.push_back({i_number, value});
}

void CLegacyProbe::SetTransportState(bool i_running)
{
    // Unlike the applied values, this record keeps the first 256 reports and drops later ones.
    if (m_transportReports.size() < c_maxRecorded)
        m_transportReports.push_back(i_running);
    FicSetStatusText(GetHostHandle(), 0, i_running ? "Transport running" : "Transport stopped");
}

double CLegacyProbe::FactorOf(double i_gain, int32_t i_mode)
{
    if (i_mode == e_modeMute)
        return 0.0;
    // A gain of 0.5 gives -0.5 when inverted; a mode outside the enum passes the gain unchanged.
    return i_mode == e_modeInvert ? -i_gain : i_gain;
}

void CLegacyProbe::UpdateEditorDisplays(uint32_t, uint32_t i_elapsed)
{
    // The meter read hands the meters over: only while the editor shows
    // them, so the host's own reads see every peak otherwise.
    if (!GetEditorView())
        return;
    const std::vector<int32_t> meters = ReadMeterValues();
    m_editor.UpdateDisplays(i_elapsed, meters.data(), meters.size());
}

CPlugInView* CLegacyProbe::CreateView()
{
    return m_editor.Build();
}

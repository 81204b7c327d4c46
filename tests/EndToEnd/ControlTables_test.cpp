// Every published type's controls, as a workstation reads them (the test
// types too): IDs and long names unique, each short form naming one control,
// ranges that hold more than one value, defaults inside them, and list items
// that tell their choices apart.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

#include "HostABI/FourCC.h"
#include "HostSim/ControlInfo.h"
#include "HostSim/Host.h"
#include "HostSim/Instance.h"

using zovud::FourCC;
using zovud::FourCCToString;

namespace {

std::string Lower(std::string i_text)
{
    for (char& c : i_text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return i_text;
}

// The number a value text begins with, scaled by the SI prefix of its unit
// ("5 ms" -> 0.005, "16m" -> 0.016, "2.00 kHz" -> 2000); false for a text
// that does not begin with a number.
bool NumberOfText(const std::string& i_text, double& o_number)
{
    char* end = nullptr;
    const double number = std::strtod(i_text.c_str(), &end);
    if (end == i_text.c_str())
        return false;
    std::string unit(end);
    unit.erase(0, unit.find_first_not_of(' '));
    static const std::map<char, double> prefixes = {{'u', 1e-6}, {'m', 1e-3}, {'k', 1e3}, {'M', 1e6}};
    double scale = 1.0;
    const auto prefix = unit.empty() ? prefixes.end() : prefixes.find(unit[0]);
    if (prefix != prefixes.end() && unit != "min")
        scale = prefix->second;
    o_number = number * scale;
    return true;
}

// Controls whose two item texts are alike by design: a push button that
// reads the same pressed and released.
bool ItemsAlikeByDesign(uint32_t i_id)
{
    return i_id == FourCC("plsm");
}

TEST(ControlTables, EveryTypesControlsAreUniqueAndTheirRangesHoldTheirDefaults)
{
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    host.OfferTestTypes(true);
    ASSERT_NO_THROW(host.Load());
    ASSERT_EQ(host.SetSampleRate(48000), 0);
    ASSERT_GT(host.Types().size(), 16u);  // the sixteen and the test types
    for (const hostsim::TypeInfo& type : host.Types()) {
        const std::string typeName = FourCCToString(type.typeID);
        SCOPED_TRACE(typeName);
        std::unique_ptr<hostsim::Instance> instance = host.CreateInstance(type.typeID);
        ASSERT_NE(instance, nullptr);
        const std::vector<hostsim::ControlInfo> controls = hostsim::DescribeControls(*instance);
        std::set<uint32_t> ids;
        std::map<std::string, std::string> forms;  // every name form, lower case -> its control
        for (const hostsim::ControlInfo& control : controls) {
            const std::string what = control.name + " ('" + FourCCToString(control.id) + "')";
            EXPECT_TRUE(ids.insert(control.id).second) << what << ": a second control with this ID";
            EXPECT_FALSE(control.name.empty()) << what;
            std::vector<std::string> names = {control.name};
            names.insert(names.end(), control.shortNames.begin(), control.shortNames.end());
            for (const std::string& name : names) {
                const auto [at, fresh] = forms.emplace(Lower(name), what);
                EXPECT_TRUE(fresh) << "\"" << name << "\" names both " << at->second << " and " << what;
            }

            EXPECT_GE(control.steps, 2) << what;
            if (control.kind == "continuous") {
                EXPECT_NE(control.minimumText, control.maximumText) << what;
                double least = 0, most = 0, fallback = 0;
                if (NumberOfText(control.minimumText, least) && NumberOfText(control.maximumText, most) &&
                    NumberOfText(control.defaultText, fallback)) {
                    EXPECT_LT(least, most) << what;
                    EXPECT_GE(fallback, least - 1e-9) << what << " default " << control.defaultText;
                    EXPECT_LE(fallback, most + 1e-9) << what << " default " << control.defaultText;
                }
                continue;
            }
            if (control.items.empty())
                continue;  // shown by its range
            std::set<std::string> texts;
            std::set<int32_t> values;
            bool defaultIsAnItem = false;
            for (const hostsim::ControlItem& item : control.items) {
                texts.insert(item.text);
                values.insert(item.value);
                defaultIsAnItem = defaultIsAnItem || item.text == control.defaultText;
            }
            if (!ItemsAlikeByDesign(control.id)) {
                EXPECT_EQ(values.size(), control.items.size()) << what;
                EXPECT_EQ(texts.size(), control.items.size()) << what << ": two items read alike";
            }
            EXPECT_TRUE(defaultIsAnItem) << what << " default " << control.defaultText;
        }
    }
}

} // namespace

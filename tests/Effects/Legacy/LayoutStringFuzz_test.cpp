// Seeded mutations of the older effects' layout strings, made into views by
// the library's parser as an editor makes them: a refused string adds
// nothing to the tree and says why in one line; a view made lies where it
// was asked, draws without a sanitizer report, and never reads a strip
// from outside the bundle's resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Effects/Legacy/CZLibView.h"
#include "HostLibrary/CPlugInView.h"
#include "Support/LegacyViewFixture.h"
#include "Support/SeededFuzz.h"

namespace {

// Every layout string written in the older effects' editors, read from
// their sources so the test follows them as they change.
std::vector<std::string> EditorLayoutStrings()
{
    std::vector<std::string> layouts;
    const std::regex literal("\"(![A-Za-z]+\\[[^\"]*\\])\"");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ZOVUD_SOURCE_DIR "/Effects")) {
        if (entry.path().extension() != ".cpp")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it)
            layouts.push_back((*it)[1].str());
    }
    return layouts;
}

class LayoutStringFuzz : public legacytest::LegacyViewTest {};

} // namespace

TEST_F(LayoutStringFuzz, MutatedLayoutsMakeAPlacedViewOrNothing)
{
    const std::vector<std::string> layouts = EditorLayoutStrings();
    ASSERT_GE(layouts.size(), 40u);
    // A strip the layouts name, in the resources, and one beside them that
    // a name climbing out of the resources would reach.
    const std::string strip = legacytest::MakeStrip(20, 10, 4, false);
    for (const char* name : {"input.z", "background.z", "delaytime.z", "led_in.z"})
        AddStripFile(name, strip);
    {
        std::ofstream outside(std::filesystem::path(m_bundle.Ref().ResourceFolder()) / ".." / "outside.z",
                              std::ios::binary);
        outside << strip;
    }
    m_root->SetPort(&m_port);

    const testsupport::CFuzzRun run("layout strings", 5205, 3000);
    int accepted = 0, refused = 0;
    for (int c = run.First(); c < run.Cases(); ++c) {
        SCOPED_TRACE(run.Replay(c));
        const std::string& layout = layouts[size_t(c) % layouts.size()];
        std::vector<uint8_t> bytes(layout.begin(), layout.end());
        testsupport::SFuzzShape shape;
        // Groups are the entries; the texts in backquotes are the names.
        for (size_t at = 0; at < layout.size(); ++at) {
            if (layout[at] == '(' || layout[at] == '[')
                shape.boundaries.push_back(at);
            if (layout[at] == '(') {
                const size_t close = layout.find(')', at);
                if (close != std::string::npos)
                    shape.entries.emplace_back(at, close + 1);
            }
            if (layout[at] == '`') {
                const size_t close = layout.find('`', at + 1);
                if (close != std::string::npos) {
                    shape.names.emplace_back(at + 1, close);
                    at = close;
                }
            }
        }
        shape.boundaries.push_back(layout.size());
        std::mt19937_64 random = run.Generator(c);
        const std::vector<uint8_t> mutated = testsupport::Mutate(bytes, shape, random);
        // The name climbs out of the resources with the file it aims at.
        std::string text(mutated.begin(), mutated.end());
        if (c % 7 == 0)
            text = std::regex_replace(text, std::regex("`[a-z_]+\\.z`"), "`../outside.z`");

        const size_t children = m_root->GetChildCount();
        ::testing::internal::CaptureStderr();
        CPlugInView* view = CPlugInView::NewItemView(m_root.get(), text, 11, 7, 40, 30, true);
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (!view) {
            ++refused;
            ASSERT_EQ(m_root->GetChildCount(), children);
            // A line per item dropped, the last saying why the string was
            // refused; each one line whatever bytes the string held.
            ASSERT_FALSE(said.empty()) << text;
            std::istringstream lines(said);
            for (std::string line; std::getline(lines, line);) {
                ASSERT_TRUE(testsupport::IsOneLine(line));
                for (const char b : line)
                    ASSERT_TRUE(uint8_t(b) >= 0x20 && uint8_t(b) < 0x7f) << line;
            }
            continue;
        }
        ++accepted;
        ASSERT_EQ(m_root->GetChildCount(), children + 1);
        ASSERT_EQ(view->GetParent(), m_root.get());
        const zovud::QDRect rect = view->GetViewRect();
        ASSERT_EQ(rect.left, m_root->GetViewRect().left + 11) << text;
        ASSERT_EQ(rect.top, m_root->GetViewRect().top + 7) << text;
        // With every strip name climbing out (and no numbered strips in
        // this bundle), nothing can have been loaded.
        const auto* strip = dynamic_cast<const CZLibView*>(view);
        if (strip && c % 7 == 0 && text.find("zfile` `../outside.z`") != std::string::npos) {
            ASSERT_FALSE(strip->IsLoaded()) << text;
        }
        DrawAll();
        // Keep the tree small.
        if (m_root->GetChildCount() > 16) {
            m_root = std::make_unique<CNoResourceView>(200, 150);
            m_root->SetPort(&m_port);
        }
    }
    run.Report(accepted, refused);
    if (run.Ran() >= 100) {
        EXPECT_GT(accepted, 0);
        EXPECT_GT(refused, 0);
    }
}

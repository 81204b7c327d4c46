// The by-name view factory: its one entry made at load time, making views by
// name, and replacing a registered factory.
#include "Common/QGfx/QGfxViewFactoryMap.h"

#include "Common/QGfxViews/QGfxFrame.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(ViewFactoryMapTest, TheRegistryIsOneObjectHoldingTheFrame)
{
    QGfxViewFactoryMap* registry = QGfxViewFactoryMap::Instance();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(QGfxViewFactoryMap::Instance(), registry);
    ASSERT_EQ(registry->size(), 1u);
    EXPECT_EQ(registry->begin()->first, "QGfxFrame");
}

TEST(ViewFactoryMapTest, MakesAFrameByNameAndNothingForAnUnknownName)
{
    const QGfxViewFactoryMap& registry = *QGfxViewFactoryMap::Instance();
    std::unique_ptr<QGfxView> first(registry.Create("QGfxFrame"));
    // The entry is itself callable. Either way the caller gets a new view and must delete it,
    // hence the owning pointers.
    std::unique_ptr<QGfxView> second(registry.at("QGfxFrame")());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    for (QGfxView* view : {first.get(), second.get()})
    {
        auto* frame = dynamic_cast<QGfxFrame*>(view);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetAttributes().Size(), 0u);
        EXPECT_EQ(frame->GetCornerRadius(), 9);
    }

    // The name must match whole and in the same case; a shorter, longer or differently cased name
    // yields null.
    for (const char* name : {"", "QGfxFram", "QGfxFrameX", "qgfxframe", "QGfxSlider"})
        EXPECT_EQ(registry.Create(name), nullptr) << '"' << name << '"';
    EXPECT_EQ(registry.size(), 1u) << "looking a name up adds nothing";
}

TEST(ViewFactoryMapTest, RegisteringANameAgainReplacesItsFactory)
{
    QGfxViewFactoryMap& registry = *QGfxViewFactoryMap::Instance();
    // This must be a copy, taken before the entry is overwritten, because it is the only way back
    // to the real factory.
    const QGfxViewFactory original = registry["QGfxFrame"];
    int calls = 0;
    registry["QGfxFrame"] = [&calls]() -> QGfxView* {
        ++calls;
        return nullptr;
    };
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry.Create("QGfxFrame"), nullptr);
    EXPECT_EQ(calls, 1);
    // The registry outlives this test. Left in place, the replacement would hand null to later
    // callers and write to a local counter that no longer exists.
    registry["QGfxFrame"] = original;
    std::unique_ptr<QGfxView> frame(registry.Create("QGfxFrame"));
    EXPECT_NE(dynamic_cast<QGfxFrame*>(frame.get()), nullptr);
}
} // namespace

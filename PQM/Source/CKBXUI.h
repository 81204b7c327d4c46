#pragma once
// The drum tool's window object, as far as its process asks of it: the
// pointer kind it wants (1: the plain arrow, the window is not busy), the
// sample set under the pointer for a file drop, and the drop highlighting.
// Until its pages exist, it keeps the latest messages the plug-in object
// sent it.
#include <cstdint>
#include <deque>
#include <memory>

#include "Common/QGfx/EpMessage.h"
#include "Common/QPlugIn/CKelvoyPlugInUI.h"

struct SKbxContext;

class CKBXUI : public CKelvoyPlugInUI {
public:
    static constexpr int32_t c_arrowCursor = 1;

    // Joins the instance's context and becomes the most recent window.
    explicit CKBXUI(std::shared_ptr<SKbxContext> i_context);
    ~CKBXUI() override;

    int32_t GetCursorKind() const { return m_cursorKind; }
    void SetCursorKind(int32_t i_kind) { m_cursorKind = i_kind; }
    // The sample set under the pointer, -1 when none.
    int32_t GetActiveLayer() const { return m_activeLayer; }
    void SetActiveLayer(int32_t i_layer) { m_activeLayer = i_layer; }
    void SetLayersEnabled(bool i_enabled) { m_layersEnabled = i_enabled; }
    bool AreLayersEnabled() const { return m_layersEnabled; }

    static constexpr size_t c_keptMessages = 64;
    void HandleMessage(const IEpMessage& i_message) override;
    // Oldest first, at most c_keptMessages.
    std::deque<EpMessage<4096>>& GetHeardMessages() { return m_heard; }

private:
    std::shared_ptr<SKbxContext> m_context;
    int32_t m_cursorKind = c_arrowCursor;
    int32_t m_activeLayer = -1;
    bool m_layersEnabled = false;
    std::deque<EpMessage<4096>> m_heard;
};

#pragma once
// The waveform view of one replacement sample: the large view of the open
// set on the Samples page and each layer row of the sets' stacks.
//
// A horizontal drag slides the layers' start offset (all of them with shift;
// the option key resets it instead) and marks the hit while it runs; a row
// inside a sample stack is instead dragged between stacks or clicked. The
// view changes no sample itself: every edit goes to its client. Small
// controls ride on it: a name button that shows the sample's file on the
// desktop, a play button that auditions what the view shows, and texts for
// the channel layout, the offset and an RMS value.
//
// The view wraps its source in a cache of its own and always leaves the
// source's clients before the cache goes: when the sample changes, when the
// view leaves the tree and when it is destroyed.
#include "Common/QGfx/EpMessage.h"
#include "PQM/Source/Waveform/QGfxWaveform.h"

#include <cstdint>
#include <string>

class IKBXSampleViewClient;
class QGfxButton;
class QGfxHover;
class QGfxText;
class SSample;

class CKBXSampleView : public QGfxWaveform
{
public:
    static constexpr int32_t c_nameCommand = 1;
    static constexpr int32_t c_playCommand = 2;
    // The cache's entry shift and level count.
    static constexpr int32_t c_cacheShift = 14;
    static constexpr int32_t c_cacheLevels = 4;
    static constexpr QGfxColor c_hitMarkerColor{0.667, 0.867, 1.0, 0.8};
    // The child indices MoveControl and ResizeControl take.
    enum { e_channelsText = 0, e_nameButton = 1, e_hover = 2, e_rmsText = 3, e_offsetText = 4 };

    CKBXSampleView(const QGfxRectF& i_frame, const QAttributes& i_attributes);
    ~CKBXSampleView() override;

    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void OnMouseUp(const QGfxCanvasEvent& i_event) override;
    void OnMouseDrag(const QGfxCanvasEvent& i_event) override;
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    void OnDetached() override;

    // Shows the source through a new cache of the view's own.
    void SetDataSource(IZebDataSource* i_source) override;
    // Leaves the source's clients and frees the cache.
    void DetachDataSource() override;

    void SetClient(IKBXSampleViewClient* i_client) { m_client = i_client; }
    IKBXSampleViewClient* GetClient() const { return m_client; }

    virtual void SetSample(SSample* i_sample);
    virtual void ClearSample();
    virtual std::string GetPath() const { return m_path; }
    virtual std::string GetDisplayName() const { return m_displayName; }
    virtual SSample* GetSample() const { return m_sample; }
    virtual void OnControlClicked(int64_t i_command);
    // Plays the view's source over the region it is heading to.
    virtual void Audition();
    // The target region's ends scaled by the factors, at once.
    virtual void ZoomTo(double i_startFactor, double i_endFactor);
    virtual void MoveControl(int32_t i_index, const QGfxPointF& i_point);
    virtual void ResizeControl(int32_t i_index, const QGfxSizeF& i_size);
    // "Path", "Channels", "Offset", "RMS" and "ClearAll" set the controls' texts.
    virtual void UpdateInfoText(const EpMessage<4096>& i_message);
    // Enables and shows the controls only when the view is tall enough.
    virtual void UpdateControlRow();
    // The current region jumps to the target region.
    void SnapRegionToTarget();

    bool IsPressed() const { return m_pressed; }
    bool IsOffsetDrag() const { return m_offsetDrag; }
    QGfxText* GetChannelsText() const { return m_channelsText; }
    QGfxButton* GetNameButton() const { return m_nameButton; }
    QGfxHover* GetHover() const { return m_hover; }
    QGfxButton* GetPlayButton() const { return m_playButton; }
    QGfxText* GetRmsText() const { return m_rmsText; }
    QGfxText* GetOffsetText() const { return m_offsetText; }

protected:
    virtual void CreateControlRow();

private:
    // The view's sample stack when it is a row, else null.
    class CKbxSampleStack* Stack() const;
    QGfxView* Control(int32_t i_index) const;

    IKBXSampleViewClient* m_client = nullptr;
    float m_lastX = 0.0f;
    float m_lastY = 0.0f;
    bool m_pressed = false;
    bool m_offsetDrag = false;
    class CKbxSampleStack* m_pressStack = nullptr;
    SSample* m_sample = nullptr;
    std::string m_displayName;
    std::string m_path;
    QGfxText* m_channelsText = nullptr;
    QGfxButton* m_nameButton = nullptr;
    QGfxHover* m_hover = nullptr;
    QGfxButton* m_playButton = nullptr;
    QGfxText* m_rmsText = nullptr;
    QGfxText* m_offsetText = nullptr;
};

#pragma once
// A slider whose track is split into coloured zones, one per velocity layer
// of a sample set, each starting at a value of 0..1, with a thin line at each
// zone start and a small knob at the slider's value. With crossfade on, the
// zones are drawn as interleaved triangles that show two neighbouring layers
// blending. The value is the view's own value and binds like any slider's.
//
// Zone keys are pixel positions along the track, computed from the view's
// size when a zone is added or removed: the owner adds zones after the
// slider has its final size and rebuilds them whenever the layers change.
// Zones run along the vertical axis; the lines and the knob follow the
// slider's orientation (the tool uses it vertically).
#include "Common/QGfx/QGfxColor.h"
#include "Common/QGfx/QGfxRectF.h"
#include "Common/QGfx/QGfxView.h"

#include <cstdint>
#include <map>

class QGfxZoneSlider : public QGfxView
{
public:
    struct SZone
    {
        QGfxColor color;
        QGfxRectF rect;
        double tip = 0.0;
    };

    explicit QGfxZoneSlider(const QAttributes& i_attributes);
    ~QGfxZoneSlider() override;

    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void OnMouseDrag(const QGfxCanvasEvent& i_event) override;

    // A zone starting at v; a second add at the same key recolours it.
    virtual void AddZone(float i_value, const QGfxColor& i_color);
    // Removes the zone whose key v hits exactly; never more often than
    // zones were added.
    virtual void RemoveZone(float i_value);
    virtual void ClearZones();
    // Stores the display mode and lays out again; the owner redraws.
    virtual void SetCrossfade(bool i_on);

    // Key of a value with the view's current size.
    uint32_t KeyOf(float i_value) const;
    const std::map<uint32_t, SZone>& GetZones() const { return m_zones; }
    uint32_t GetAdditions() const { return m_additions; }
    bool IsCrossfade() const { return m_crossfade; }
    // Along the track: where key 0 sits, and the end of the last zone.
    double GetBase() const;
    double GetEnd() const;
    // The knob's rectangle at the current value.
    QGfxRectF GetKnobRect();

private:
    double Length() const;
    double Breadth() const;
    // The knob's travel along the track.
    double Travel() const;
    void LayOutZones();

    float m_pressX = 0.0f;
    float m_pressY = 0.0f;
    float m_valueAtPress = 0.0f;
    QGfxColor m_boundaryColor{0.0, 0.0, 0.0, 0.5};
    QGfxColor m_knobColor{0.5, 1.0, 1.0, 0.4};
    double m_backgroundRadius = 0.5;
    double m_knobRadius = 2.0;
    double m_knobLength = 7.0;
    double m_inset = 2.0;
    bool m_crossfade = false;
    uint32_t m_additions = 0;
    std::map<uint32_t, SZone> m_zones;
};

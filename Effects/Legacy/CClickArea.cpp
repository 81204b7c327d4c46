/*
 * Passes a click, wherever it falls in the view, to the stored receiver with the tag; without a
 * receiver the click has no effect.
 */
#include "Effects/Legacy/CClickArea.h"

#include "Effects/Legacy/IClickAreaReceiver.h"

void CClickArea::SetReceiver(IClickAreaReceiver* i_receiver, int32_t i_tag)
{
    m_receiver = i_receiver;
    m_tag = i_tag;
}

int32_t CClickArea::Click(const ZvEventRecord&)
{
    if (m_receiver)
        m_receiver->ClickAreaClicked(m_tag);
    return 0;
}

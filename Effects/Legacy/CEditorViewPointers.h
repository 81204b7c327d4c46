#pragma once
// The pointers an effect keeps into its editor's view tree (level displays,
// meters, buttons it updates itself). The tree belongs to the library, which
// deletes it when the editor closes; every pointer registered here is set to
// null then, so an idle or a control change after the close finds no view
// instead of a deleted one.
#include <cstddef>
#include <vector>

class CEditorViewPointers {
public:
    // Registers a pointer member of the effect (once; again is a no-op). The
    // member must live as long as this record.
    template <class TView>
    void Track(TView*& io_pointer)
    {
        for (const SSlot& slot : m_slots)
            if (slot.pointer == &io_pointer)
                return;
        m_slots.push_back({&io_pointer, &Clear<TView>});
    }

    // Every registered pointer becomes null.
    void ClearAll() const
    {
        for (const SSlot& slot : m_slots)
            slot.clear(slot.pointer);
    }

    size_t Count() const { return m_slots.size(); }

private:
    template <class TView>
    static void Clear(void* i_pointer)
    {
        *static_cast<TView**>(i_pointer) = nullptr;
    }

    struct SSlot {
        void* pointer;
        void (*clear)(void*);
    };
    std::vector<SSlot> m_slots;
};

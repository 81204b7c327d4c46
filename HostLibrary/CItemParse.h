#pragma once
// The parsed form of a view's layout string, as the library's layout parser
// hands it to a new view:
//
//   !Kind[(group one)(group two)(group three)...]
//
// Each group is a list of items separated by blanks: integers (32-bit,
// optional sign), texts in backquotes, four-character codes in single quotes
// and bare words the registry knows as keywords. The views decide what their
// groups mean; the usual views take the view identifier and the control
// identifier as their first two groups ('NoID' when there is none).
//
// Layout strings are bundle data and read defensively: a string without the
// mark, the kind, the brackets or balanced groups is refused whole; an item
// that cannot be read (a number out of range or with trailing characters, a
// code that is not four characters, an unknown bare word) is dropped. Every
// refusal and drop is described in the diagnostics.
#include <cstdint>
#include <string>
#include <vector>

struct SLayoutItem {
    enum EKind { e_integer, e_text, e_code, e_keyword };
    EKind kind = e_integer;
    int32_t integer = 0;  // the number, the code or the keyword's value
    std::string text;     // the text, or the keyword's name

    bool IsText(const char* i_text) const { return kind == e_text && text == i_text; }
};

struct SLayoutGroup {
    std::vector<SLayoutItem> items;
};

class CItemParse {
public:
    static constexpr uint32_t c_noID = 0x4E6F4944u;  // 'NoID'

    // Parses the text; false when it is refused. Dropped items and the reason
    // of a refusal are added to Diagnostics().
    bool Parse(const std::string& i_text);

    const std::string& Kind() const { return m_kind; }
    const std::vector<SLayoutGroup>& Groups() const { return m_groups; }
    size_t GroupCount() const { return m_groups.size(); }
    // Group i, or an empty group past the end.
    const SLayoutGroup& Group(size_t i_index) const;
    // The four-character code that is the first item of group i; false when
    // the group is missing or does not start with a code.
    bool CodeOfGroup(size_t i_index, uint32_t* o_code) const;

    const std::vector<std::string>& Diagnostics() const { return m_diagnostics; }
    void AddDiagnostic(const std::string& i_text) { m_diagnostics.push_back(i_text); }

private:
    bool ParseItem(const std::string& i_text, size_t& io_at, SLayoutGroup& io_group);

    std::string m_kind;
    std::vector<SLayoutGroup> m_groups;
    std::vector<std::string> m_diagnostics;
};

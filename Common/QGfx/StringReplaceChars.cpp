#include "Common/QGfx/StringReplaceChars.h"

void StringReplaceChars(std::string& io_text, const char* i_chars, bool i_toBlank)
{
    if (i_chars == nullptr)
        return;
    for (const char* c = i_chars; *c != '\0'; ++c)
    {
        // Each search resumes where the last occurrence was, so a blank in the
        // set (which would be replaced by itself) cannot loop forever.
        std::string::size_type at = io_text.find(*c);
        while (at != std::string::npos)
        {
            if (i_toBlank)
            {
                io_text[at] = ' ';
                ++at;
            }
            else
            {
                io_text.erase(at, 1);
            }
            at = io_text.find(*c, at);
        }
    }
}

#pragma once
// Small per-user settings that persist between runs, one domain per product.
#include <cstdint>
#include <string>
#include <vector>

enum EKelvoyPrefsID {
    e_kelvoyID_tools = 0,
    e_kelvoyID_nb7 = 1,
    e_kelvoyID_reelcore = 2,
    e_kelvoyID_pk3 = 3,
    e_kelvoyID_j4011 = 4,
    e_kelvoyID_qhz = 5,
    e_kelvoyID_wq9 = 6,
    e_kelvoyID_ixornel = 7,
    e_kelvoyID_pqm = 8,
    e_kelvoyID_kbx = 9,
    e_kelvoyID_zebdemos = 10,
    e_kelvoyID_numIDs = 11
};

class CXPrefs {
public:
    CXPrefs();
    virtual ~CXPrefs();

    // An id outside 0..10 is a programming error and stops the program.
    // True when a number is stored under the key and fits 32 bits.
    virtual bool GetInt(int i_ID, const char* i_key, int* o_value);
    // True when a text is stored under the key and fits, ASCII, with its NUL.
    virtual bool GetString(int i_ID, const char* i_key, char* o_buffer, int i_bufferSize);
    // Stores the number and writes the domain through at once.
    virtual bool SetInt(int i_ID, const char* i_key, int32_t i_value);

    const std::string& Domain(int i_ID) const;

private:
    std::vector<std::string> m_domains;
};

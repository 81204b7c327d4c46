#pragma once
// Bundle entries that ask the process group about its plug-in types. Every
// entry answers 0 or a negative host code.
#include <cstdint>

#include "HostABI/BundleEntry.h"

extern "C" {

// What identifies a plug-in type to the host.
struct ZvTypeSpec {
    uint32_t manufacturerID;
    uint32_t productID;
    uint32_t typeID;
};

enum { ZV_NAME_CAPACITY = 64 };

// What the host shows for one type. Texts are NUL-terminated, cut to fit.
struct ZvProductInfo {
    uint32_t manufacturerID;
    uint32_t productID;
    uint32_t typeID;
    int32_t productValue;
    char manufacturerName[ZV_NAME_CAPACITY];
    char productName[ZV_NAME_CAPACITY];
    char typeName[ZV_NAME_CAPACITY];
};

// A question about one type; the manufacturer must be the one the type is
// published under, else the answer is -7157.
struct ZvTypeRequest {
    uint32_t manufacturerID;
    uint32_t typeID;
    uint32_t selector;  // one of the ZV_TYPE_* selectors
    int32_t argument;   // chip family for ZV_TYPE_VALUE (0: default value), selector for ZV_TYPE_GESTALT
    int32_t answer;     // out
};

// Type-request selectors (four-character codes).
#define ZV_TYPE_KIND 0x6b696e64u            // 'kind': ZV_KIND_*
#define ZV_TYPE_CATEGORY 0x63617465u        // 'cate': category bits
#define ZV_TYPE_SECONDARY_ID 0x73636964u    // 'scid'
#define ZV_TYPE_INPUT_FORMAT 0x69666d74u    // 'ifmt': stem format, -1 without stem formats
#define ZV_TYPE_OUTPUT_FORMAT 0x6f666d74u   // 'ofmt'
#define ZV_TYPE_SIDECHAIN_FORMAT 0x73666d74u // 'sfmt'
#define ZV_TYPE_INPUT_CHANNELS 0x696e6368u  // 'inch'
#define ZV_TYPE_OUTPUT_CHANNELS 0x6f756368u // 'ouch'
#define ZV_TYPE_VALUE 0x7476616cu           // 'tval'
#define ZV_TYPE_GESTALT 0x67657374u         // 'gest': 1 when the type has the gestalt, else 0
#define ZV_TYPE_HAS_FACTORY 0x66616374u     // 'fact': 1 when instances can be made in this build

// Process kinds, as the library numbers them.
enum { ZV_KIND_DSP_CARD = 0, ZV_KIND_AUDIOSUITE = 1, ZV_KIND_HOST_CPU = 3 };

typedef int32_t (*ZvCountTypesFn)(ZvGroup* i_group, int32_t* o_count);
typedef int32_t (*ZvGetTypeSpecFn)(ZvGroup* i_group, int32_t i_index, ZvTypeSpec* o_spec);
typedef int32_t (*ZvFindTypeIndexBySpecFn)(ZvGroup* i_group, const ZvTypeSpec* i_spec, int32_t* o_index);
typedef int32_t (*ZvFillProductInfoFn)(ZvGroup* i_group, uint32_t i_typeID, ZvProductInfo* o_info);
typedef int32_t (*ZvTypeRequestFn)(ZvGroup* i_group, ZvTypeRequest* io_request);
typedef int32_t (*ZvSetGroupValueFn)(ZvGroup* i_group, int32_t i_value);
typedef int32_t (*ZvGetResourceIDBaseFn)(ZvGroup* i_group, uint32_t i_typeID, int16_t* o_base);
// Page tables: o_count receives the table's size plus one (1 when the bundle has
// no such table, 0 when its resources cannot be opened). GetPageTable copies the
// table and a terminating zero byte, and only when i_capacity holds them all;
// a smaller buffer is left untouched and answered with -7401.
typedef int32_t (*ZvGetPageTableSizeFn)(ZvGroup* i_group, uint32_t i_typeID, uint32_t* o_count);
typedef int32_t (*ZvGetPageTableFn)(ZvGroup* i_group, uint32_t i_typeID, void* o_buffer, uint32_t i_capacity,
                                    uint32_t* o_count);
typedef int32_t (*ZvDefineGeneraFn)(ZvGroup* i_group, uint32_t i_typeID, int32_t i_argument);

#define ZV_ENTRY_COUNT_TYPES "Group.CountTypes"
#define ZV_ENTRY_GET_TYPE_SPEC "Group.GetTypeSpec"
#define ZV_ENTRY_FIND_TYPE_INDEX_BY_SPEC "Group.FindTypeIndexBySpec"
#define ZV_ENTRY_FILL_PRODUCT_INFO "Group.FillProductInfo"
#define ZV_ENTRY_TYPE_REQUEST "Group.TypeRequest"
#define ZV_ENTRY_TYPE_GESTALT_REQUEST "Group.TypeGestaltRequest"
#define ZV_ENTRY_SET_GROUP_VALUE "Group.SetGroupValue"
#define ZV_ENTRY_GET_RESOURCE_ID_BASE "Group.GetResourceIDBase"
#define ZV_ENTRY_GET_PAGE_TABLE_SIZE "Group.GetPageTableSize"
#define ZV_ENTRY_GET_PAGE_TABLE "Group.GetPageTable"
#define ZV_ENTRY_DEFINE_GENERA "Group.DefineGenera"
}

/*
 * Copies a CDSPMemory's blocks and recorded writes into a CardImage.
 */
#include "tests/Support/CardMemory.h"

#include "HostLibrary/CDSPMemory.h"

namespace testsupport {

CardImage ReadCard(const CDSPMemory& i_memory)
{
    CardImage image;
    // Block numbers may have gaps: with only blocks 0 and 2 held, the scan skips 1 and stops after
    // 2.
    for (int32_t block = 0; block < 1024 && int32_t(image.blocks.size()) < i_memory.NumBlocks(); ++block) {
        if (!i_memory.HasBlock(block))
            continue;
        std::vector<int64_t> words(size_t(i_memory.BlockSize(block, true)));
        if (!words.empty())
            i_memory.Read(block, 0, words.data(), int32_t(words.size()), true);
        image.blocks[block] = std::move(words);
    }
    // Written() picks out instance writes by the value 1.
    for (const CDSPMemory::SWrite& write : i_memory.Writes())
        image.writes.push_back(ZvDSPWrite{write.request, write.block, write.index, write.instance ? 1 : 0, write.value});
    return image;
}

} // namespace testsupport

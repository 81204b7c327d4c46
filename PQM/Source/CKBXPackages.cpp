// The drum tool plug-in object's sample packages: "Export" and "ExportAs"
// write the sets with the samples and settings chunks into a package,
// "Import" reads one back. A package is outside input: its archive and both
// chunks are read and checked whole before anything of the instance changes;
// a sample entry that is missing or does not decode is skipped and said.
#include "PQM/Source/CKBX.h"

#include "Common/QGfx/EpMessage.h"
#include "Common/QPlugIn/IQPlugInShellInterface.h"
#include "Common/XPlatform/CXFileDialog.h"
#include "PQM/Source/Engine/CKbxSetsLock.h"
#include "PQM/Source/Packages/HpxPackageReader.h"
#include "PQM/Source/Packages/HpxPackageWriter.h"
#include "PQM/Source/IConnectorHack.h"
#include "PQM/Source/Chunks/KbxChunkHeader.h"
#include "PQM/Source/Chunks/KbxChunkPair.h"
#include "PQM/Source/KbxMessages.h"
#include "PQM/Source/Chunks/KbxSettingsChunk.h"
#include "PQM/Source/SKbxContext.h"
#include "Platform/HostDesktop.h"
#include "PQM/Source/Packages/SKbxPackageSample.h"

#include <algorithm>
#include <set>

namespace M = KbxMessages;
using XFileDialog::CXFileDialog;

namespace {

constexpr const char* c_packageExtension = "hpx";
constexpr const char* c_defaultPackageName = "clod.hpx";
constexpr const char* c_exportPrompt = "Choose location and filename for HPX Sample Package";
constexpr const char* c_importPrompt = "Choose HPX Sample Package (.hpx)";
constexpr const char* c_chunkDataText = "Error reading chunk data from .hpx";
constexpr const char* c_gatherText = "Sorry, I couldn't gather the samples and settings for the package.";
constexpr const char* c_tooMuchAudioText = "This .hpx package holds more audio than can be loaded.";
// The audio a package may bring, in samples of all channels (1 GiB of floats).
constexpr size_t c_maxPackageAudio = size_t(1) << 28;

// The whole chunk of a type in the pair, as long as its size word says;
// empty when there is none.
std::vector<uint8_t> ChunkOfType(const SKbxChunkPair& i_pair, uint32_t i_type)
{
    for (const std::vector<uint8_t>* chunk : {&i_pair.first, &i_pair.second}) {
        if (chunk->size() >= c_kbxChunkHeaderSize && KbxChunkWord(chunk->data(), 20) == i_type) {
            const size_t size = KbxChunkWord(chunk->data(), 0);
            return std::vector<uint8_t>(chunk->begin(), chunk->begin() + ptrdiff_t(std::min(size, chunk->size())));
        }
    }
    return {};
}

// One chunk from the process, in a zeroed buffer: the host's own header
// bytes are not written by the chunk's writer, and nothing from memory
// outside the chunk may reach a package.
bool TakeChunk(IConnectorHack& i_connector, uint32_t i_type, std::vector<uint8_t>& o_chunk)
{
    int64_t size = 0;
    if (i_connector.GetSettingsChunkSize(i_type, &size) != 0 || size < int64_t(c_kbxChunkHeaderSize))
        return false;
    std::vector<uint8_t> chunk(size_t(size), 0);
    if (i_connector.GetSettingsChunk(i_type, chunk.data(), false) != 0)
        return false;
    o_chunk = std::move(chunk);
    return true;
}

} // namespace

CKbxError CKBX::ExportPackage(bool i_askForLocation)
{
    if (m_samples.GetTotalSampleCount() == 0)
        return CKbxError();
    std::string target = m_packagePath;
    if (target.empty() || i_askForLocation) {
        CXFileDialog dialog(CXFileDialog::e_saveFile, c_exportPrompt, std::string(), CXFileDialog::e_buttonsOKCancel);
        dialog.AddFileType(c_packageExtension, XFileDialog::kUTTypeData);
        dialog.SetSaveFileName(i_askForLocation && !m_packagePath.empty() ? KbxFileNamePart(m_packagePath)
                                                                          : std::string(c_defaultPackageName));
        std::vector<CXFile> chosen;
        target.clear();
        if (dialog.Run(&chosen) && !chosen.empty())
            target = chosen.front().GetPath();
    }
    if (target.empty())
        return CKbxError();

    // The chunks and the entries must describe the same samples.
    CKbxSetsLockScope hold(m_samples.GetLock());
    IConnectorHack* connector = m_context->connector;
    std::vector<uint8_t> samplesChunk;
    std::vector<uint8_t> settingsChunk;
    if (connector != nullptr && (!TakeChunk(*connector, c_kbxSamplesChunkType, samplesChunk) ||
                                 !TakeChunk(*connector, c_kbxSettingsChunkType, settingsChunk))) {
        ShowMessage(c_gatherText);
        return CKbxError::Failure(c_gatherText);
    }
    std::vector<uint8_t> info = samplesChunk;
    info.insert(info.end(), settingsChunk.begin(), settingsChunk.end());

    std::vector<SKbxPackageSample> entries;
    for (uint32_t set = 0; set < m_samples.GetSetCount(); ++set) {
        const int32_t layers = m_samples.GetLayerCount(int32_t(set));
        for (int32_t position = 0; position < layers; ++position) {
            const SSample* sample = m_samples.GetSampleAt(int32_t(set), position);
            if (sample == nullptr)
                continue;
            SKbxPackageSample entry;
            for (int32_t c = 0; c < SSample::c_channels; ++c) {
                entry.m_path[c] = sample->GetChannelPath(c);
                entry.m_loaded[c] = &sample->m_loaded[c];
                entry.m_info[c] = sample->m_info[c];
            }
            entry.m_key = sample->GetKey();
            entry.m_inMemory = sample->m_inMemory;
            entries.push_back(std::move(entry));
        }
    }

    // The window and the messages name the file chosen; the bytes go where
    // the host's desktop says a save to it goes (the host may put the file
    // in place itself).
    const CKbxError result = WriteHpxArchive(zovud::desktop::SaveDestination(target), info.data(), info.size(),
                                             DefaultHpxCommentItems(), entries,
                                             [this](const std::string& i_text) { ShowMessage(i_text); });
    if (!result.IsSuccess())
        return result;
    // The package now holds these chunks; until a write succeeds the
    // earlier package's copies stay.
    if (connector != nullptr) {
        KbxSamplesChunkMap map;
        if (ParseSamplesChunk(samplesChunk.data(), samplesChunk.size(), map).IsSuccess())
            SetSamplesChunkMap(map);
        SetPackageChunks(std::move(settingsChunk), std::move(samplesChunk));
    }
    if (m_shell != nullptr) {
        EpMessage<4096> message;
        message.SetName(M::c_packageExported);
        message.AddString(M::c_packageKey, target.c_str());
        m_shell->SendMessageToUI(message);
    }
    return result;
}

CKbxError CKBX::ReadPackage(const std::string& i_path, bool* o_applied)
{
    if (o_applied != nullptr)
        *o_applied = false;
    const auto refuse = [this](const CKbxError& i_error) {
        ShowMessage(i_error.m_text);
        return i_error;
    };
    HpxPackageReader reader;
    if (CKbxError error = ReadHpxPackageInfo(reader, i_path); !error.IsSuccess())
        return refuse(error);

    // Both chunks must be there and read whole before anything is applied.
    const std::vector<uint8_t>* info = HpxPackageData(reader);
    SKbxChunkPair pair;
    if (info == nullptr || !SplitChunkPair(info->data(), info->size(), pair).IsSuccess())
        return refuse(CKbxError::Failure(c_chunkDataText));
    std::vector<uint8_t> samplesChunk = ChunkOfType(pair, c_kbxSamplesChunkType);
    std::vector<uint8_t> settingsChunk = ChunkOfType(pair, c_kbxSettingsChunkType);
    KbxSamplesChunkMap map;
    KbxStoredPlaybackSteps steps;
    if (samplesChunk.empty() || settingsChunk.empty() ||
        !ParseSamplesChunk(samplesChunk.data(), samplesChunk.size(), map).IsSuccess() ||
        !ParseSettingsChunk(settingsChunk.data(), settingsChunk.size(), steps).IsSuccess())
        return refuse(CKbxError::Failure(c_chunkDataText));

    // Every listed file is read and decoded into staged samples. An entry
    // that is missing or does not decode is shown with its name and skipped;
    // the others load.
    std::vector<SStagedSample> staged;
    size_t audio = 0;
    CKbxError last;
    for (const auto& [path, record] : map) {
        SMemorySoundFile memory;
        const std::string entryName = " (entry \"" + record.name + "\" for " + ImportFileName(path) + ")";
        if (CKbxError error = ReadHpxPackageAudioFile(reader, memory, record.name); !error.IsSuccess()) {
            ShowMessage(error.m_text + entryName);
            last = CKbxError(error.m_text + entryName, e_importUnopenable);
            continue;
        }
        const size_t before = staged.size();
        last = LoadSampleFile(path, record, i_path, memory, staged);
        if (last.m_code != 0 && last.m_code != e_importConverted)
            ShowMessage(FormatImportError(last) + entryName);
        for (size_t s = before; s < staged.size(); ++s)
            audio += staged[s].sample.m_loaded[0].size() + staged[s].sample.m_loaded[1].size();
        if (audio > c_maxPackageAudio)
            return refuse(CKbxError::Failure(c_tooMuchAudioText));
    }

    // The package read cleanly: it replaces the sets and the settings.
    if (m_shell != nullptr) {
        EpMessage<4096> message;
        message.SetName(M::c_clearAllSamples);
        m_shell->SendMessageToUI(message);
    }
    if (IConnectorHack* connector = m_context->connector) {
        connector->SetChunkPair(pair);
        connector->SetChunkFromPair(c_kbxSettingsChunkType, pair);
    }
    // Set by set: a sample for a set beyond the used ones would land in the
    // first free one.
    std::stable_sort(staged.begin(), staged.end(),
                     [](const SStagedSample& a, const SStagedSample& b) { return a.set < b.set; });
    std::set<int32_t> touched;
    {
        CKbxSetsLockScope hold(m_samples.GetLock());
        m_samples.ClearAll();
        for (const SStagedSample& sample : staged) {
            m_samples.AddSample(sample.sample, sample.set);
            touched.insert(sample.set);
        }
        for (int32_t set : touched)
            m_samples.RefreshSet(set);
    }
    SetSamplesChunkMap(map);
    SetPackageChunks(std::move(settingsChunk), std::move(samplesChunk));
    if (o_applied != nullptr)
        *o_applied = true;
    return last;
}

CKbxError CKBX::ImportPackage()
{
    CXFileDialog dialog(CXFileDialog::e_chooseFile, c_importPrompt, std::string(), CXFileDialog::e_buttonsOKCancel);
    dialog.AddFileType(c_packageExtension, XFileDialog::kUTTypeData);
    std::vector<CXFile> chosen;
    if (!dialog.Run(&chosen) || chosen.empty() || chosen.front().GetPath().empty())
        return CKbxError();
    const std::string path = chosen.front().GetPath();
    bool applied = false;
    const CKbxError result = ReadPackage(path, &applied);
    // A refused package changed nothing, so the window keeps showing the
    // package it had; one with skipped entries is the package now.
    if (!applied)
        return result;
    if (m_shell != nullptr) {
        EpMessage<4096> message;
        message.SetName(M::c_packageImported);
        message.AddString(M::c_packageKey, result.m_code == e_importConverted ? "" : path.c_str());
        m_shell->SendMessageToUI(message);
    }
    return result;
}

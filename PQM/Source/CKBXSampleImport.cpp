// The drum tool plug-in object's sample import: audio files chosen in the
// file dialog or dropped on the window go into a sample set at the session's
// rate; packaged sound files are decoded from memory into staged samples.
#include "PQM/Source/CKBX.h"

#include "Common/QGfx/EpMessage.h"
#include "Common/QPlugIn/CPlugInAlgorithm.h"
#include "Common/QPlugIn/IQPlugInShellInterface.h"
#include "Common/XPlatform/CXFileDialog.h"
#include "PQM/Source/KbxMessages.h"

#include <algorithm>

namespace M = KbxMessages;

namespace {

constexpr const char* c_chooseSamplesPrompt = "Choose audio file(s)";
// The session rate when nothing tells it yet.
constexpr int32_t c_fallbackRate = 44100;

// Bits that mean the file gave no sample.
constexpr int32_t c_importFailureBits =
    e_importAlreadyImported | e_importTooManyChannels | e_importUnreadable | e_importUnopenable;

// Tests bits rather than equality because a result can combine several. A code holding
// e_importConverted together with e_importNonFinite has no failure bit, so that sample is still
// kept.
bool GivesSample(const CKbxError& i_result)
{
    return (i_result.m_code & c_importFailureBits) == 0;
}

// What the user hears about: anything but plain success and a conversion.
bool IsReported(const CKbxError& i_result)
{
    return i_result.m_code != 0 && i_result.m_code != e_importConverted;
}

} // namespace

// The algorithm's rate wins once it is above 0, then the sample sets' rate, then the fallback.
// With no algorithm and sets at 48000 the answer is 48000; with neither known it is 44100.
int32_t CKBX::GetSessionRate()
{
    if (m_algorithm != nullptr && m_algorithm->GetSampleRate() > 0)
        return m_algorithm->GetSampleRate();
    const int32_t rate = m_samples.GetSampleRate();
    return rate > 0 ? rate : c_fallbackRate;
}

void CKBX::OnConvertChannel(const std::string& i_name, bool i_stereo, int i_channel, int i_fileRate,
                            int i_sessionRate)
{
    if (m_shell == nullptr)
        return;
    EpMessage<4096> message;
    message.SetName(M::c_srcFile);
    message.AddString(M::c_nameKey, i_name.c_str());
    message.AddBool(M::c_stereoKey, i_stereo);
    message.AddInt32(M::c_channelKey, i_channel);
    message.AddInt32(M::c_fileRateKey, i_fileRate);
    message.AddInt32(M::c_sessionRateKey, i_sessionRate);
    m_shell->SendMessageToUI(message);
}

// Clamped before the cast, since -1 would otherwise turn into 4294967295.
void CKBX::OnProgress(int i_percent)
{
    SendProgress(uint32_t(std::clamp(i_percent, 0, 100)));
}

// Converts an open file to the session rate and moves the audio into the sample. The sample's path
// must already be set, as it is passed on to the conversion. The fields are filled whatever the
// result, so callers must check GivesSample before keeping the sample. The file stays open;
// closing it is the caller's job.
CKbxError CKBX::ConvertSampleRate(SNDFILE* i_file, SF_INFO& io_info, SSample& io_sample)
{
    SKbxImportedAudio audio;
    // The :: is needed: the plain name would find this member instead of the free function.
    const CKbxError result =
        ::ConvertSampleRate(i_file, io_info, io_sample.m_path[0], GetSessionRate(), audio, this);
    io_sample.m_loaded[0] = std::move(audio.m_channel[0]);
    io_sample.m_loaded[1] = std::move(audio.m_channel[1]);
    io_sample.m_info[0] = io_info;
    io_sample.m_inMemory = audio.m_inMemory;
    return result;
}

// Imports one file from disk straight into a set. A path already held is turned away before the
// file is opened. i_last makes a successful final file announce the set, so a batch sends this
// once; when the final file gives no sample, ImportBatch takes over that step.
CKbxError CKBX::ImportSampleFile(const std::string& i_path, int32_t i_set, bool i_last)
{
    const std::string name = ImportFileName(i_path);
    if (m_samples.FindSampleByPath(i_path.c_str(), nullptr, nullptr))
        return CKbxError(name, e_importAlreadyImported);
    SF_INFO info{};
    SNDFILE* file = sf_open(i_path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return CKbxError(name, e_importUnopenable);
    SSample sample;
    sample.SetName(i_path.c_str());
    sample.SetPath(i_path.c_str());
    const CKbxError result = ConvertSampleRate(file, info, sample);
    sf_close(file);
    if (GivesSample(result)) {
        m_samples.AddSample(sample, i_set);
        if (i_last)
            SendSampleAdded(i_set);
    }
    return result;
}

// Decodes one package entry into io_staged and leaves m_samples alone, so ReadPackage can still
// refuse the whole package afterwards. The memory file is released on every path: freed directly
// for a duplicate, otherwise through CloseMemorySoundFile, which also takes the null handle of a
// failed open.
CKbxError CKBX::LoadSampleFile(const std::string& i_path, const SKbxSampleRecord& i_record, const std::string& i_name,
                               SMemorySoundFile& io_memoryFile, std::vector<SStagedSample>& io_staged)
{
    const bool present = std::any_of(io_staged.begin(), io_staged.end(),
                                     [&](const SStagedSample& s) { return s.sample.m_path[0] == i_path; });
    // A path already staged counts as success with code 0, so the caller shows no message and the
    // first copy stays.
    if (present) {
        FreeMemorySoundFile(&io_memoryFile);
        return CKbxError();
    }
    SF_INFO info{};
    SNDFILE* handle = OpenMemorySoundFile(&io_memoryFile, SFM_READ, &info);
    if (handle == nullptr) {
        // The package import shows it with the entry's name and goes on.
        CloseMemorySoundFile(nullptr, &io_memoryFile);
        return CKbxError(ImportFileName(i_path), e_importUnopenable);
    }
    SStagedSample staged;
    staged.sample.SetName(i_name.c_str());
    staged.sample.SetPath(i_path.c_str());
    const CKbxError result = ConvertSampleRate(handle, info, staged.sample);
    CloseMemorySoundFile(handle, &io_memoryFile);
    if (GivesSample(result)) {
        // Set after the conversion, which writes its own value to this flag.
        staged.sample.m_inMemory = true;
        staged.sample.m_offset = i_record.offset;
        staged.set = int32_t(i_record.set);
        io_staged.push_back(std::move(staged));
    }
    return result;
}

// The results are shown unless quiet, and the set is refreshed (and
// announced unless quiet) after the last file even when that one failed, so
// the files before it play.
CKbxError CKBX::ImportBatch(const std::vector<std::string>& i_paths, int32_t i_set, bool i_quiet)
{
    CKbxError reported;
    for (size_t i = 0; i < i_paths.size(); ++i) {
        const bool last = i + 1 == i_paths.size();
        const CKbxError result = ImportSampleFile(i_paths[i], i_set, last);
        if (!IsReported(result))
            continue;
        // Keeps the latest reported result, and a later success does not clear it. If the second
        // of three files cannot be opened and the third loads, the second's error is returned.
        reported = result;
        if (!i_quiet)
            ShowMessage(FormatImportError(result));
        // A last file that gave a sample was already announced by ImportSampleFile, even when its
        // result is also reported, so only a failed one is handled here.
        if (last && !GivesSample(result)) {
            if (i_quiet)
                m_samples.RefreshSet(i_set);
            else
                SendSampleAdded(i_set);
        }
    }
    return reported;
}

void CKBX::ImportSampleFiles(const std::vector<std::string>& i_paths, int32_t i_set, bool i_quiet)
{
    m_imports.push_back(SImport{i_paths, i_set, i_quiet});
    // The upper limit is the set count itself, one past the last index: with 3 sets, 7 becomes 3
    // and -1 becomes 0. The list above keeps the set as it was asked for.
    ImportBatch(i_paths, std::clamp(i_set, 0, int32_t(m_samples.GetSetCount())), i_quiet);
}

CKbxError CKBX::ChooseSampleFiles(int32_t i_set)
{
    XFileDialog::CXFileDialog dialog(XFileDialog::CXFileDialog::e_openFiles, c_chooseSamplesPrompt, std::string(),
                                     XFileDialog::CXFileDialog::e_buttonsOKCancel);
    dialog.SetSingleSelection(0);
    std::vector<CXFile> chosen;
    // Cancelling the dialog counts as success, not as an error.
    if (!dialog.Run(&chosen) || chosen.empty())
        return CKbxError();
    std::vector<std::string> paths;
    for (const CXFile& file : chosen)
        paths.push_back(file.GetPath());
    return ImportBatch(paths, std::max(i_set, 0), false);
}

/*
 * Keeps the help of the command line as constant text, picks one text by command name and
 * recognises a request for help among the arguments. The texts are string literals that live as
 * long as the program, so plain pointers to them are enough and they are streamed unchanged.
 * Nothing ties them to the code that reads the options: ranges, defaults and option names are
 * repeated by hand, and a change to either side has to be made in the other as well.
 */
#include "HostTool/Usage.h"

#include <ostream>

namespace hosttool {

namespace {

// Shown for an empty command name. The commands listed are the ones WriteHelp has a branch for, so
// a new command needs a line here, a text of its own and a branch there. Adjacent literals are
// joined with nothing between them, so each line carries its own \n, the last one too, as
// WriteHelp adds none.
constexpr const char* c_overview =
    "usage: zovud-host [--bundle PATH] COMMAND [OPTIONS]\n"
    "       zovud-host --help | --version | help [COMMAND]\n"
    "\n"
    "commands:\n"
    "  list       every plug-in type of the bundle\n"
    "  controls   the controls of one type\n"
    "  process    an audio file through a type\n"
    "  editor     a type's editor, drawn offscreen into a PNG\n"
    "  drums      the drum tool on a track: triggers, replaced drums, MIDI\n"
    "\n"
    "--bundle PATH (or $ZOVUD_BUNDLE) picks the bundle folder. Type IDs may be\n"
    "given in any case. 'zovud-host COMMAND --help' tells more.\n";

// The hint FindTypeNamed gives for an unknown type sends the user to this command by name, so
// renaming it means changing that message as well.
constexpr const char* c_list =
    "usage: zovud-host list [--json]\n"
    "\n"
    "Every plug-in type: type, product and manufacturer IDs, kind, name and\n"
    "channel formats. --json adds, per type, its category and formats in words,\n"
    "what it does here and its controls.\n";

// The unit this command prints is the one a bare number in --set is read in, as the process help
// explains; the two texts need to agree.
constexpr const char* c_controls =
    "usage: zovud-host controls --type ID [--json]\n"
    "\n"
    "Every control of the type: number, names, four-character ID, kind, range\n"
    "or items, default, unit, steps and whether the host can automate it.\n";

// Several facts here are fixed elsewhere: 5 to 500 BPM is the range ParseTempo enforces, 512
// frames is the default of RenderRequest::block, and --keep-latency describes a render with
// compensate off. The order of --state before --set is something users rely on: a state restored
// with a tempo-following control on can be accepted without a tempo if a --set puts that control
// back to its default, because CheckRestored looks at the instance after the settings.
constexpr const char* c_process =
    "usage: zovud-host process --type ID --in FILE --out FILE [--set NAME=VALUE ...]\n"
    "                          [--block N] [--keep-latency] [--state FILE]\n"
    "                          [--save-state FILE] [--sidechain FILE]\n"
    "                          [--bits 16|24|32] [--float]\n"
    "                          [--transport play|stop] [--tempo BPM] [--midi-clock BPM]\n"
    "\n"
    "Renders an audio file through a host-CPU type, block by block, into an output\n"
    "that lines up with the input and has its length. The summary (levels,\n"
    "clipping, latency, meters) goes to standard output, or to standard error\n"
    "when the audio or the state does. The drum tool runs through\n"
    "'zovud-host drums'.\n"
    "\n"
    "  --type ID              the type, by its four-character ID in any case\n"
    "  --in FILE              the audio to render ('-': standard input); a mono type\n"
    "                         on a file of several channels runs one instance per\n"
    "                         channel, each with the same state, settings and side\n"
    "                         chain; another channel count than the type's is refused\n"
    "  --out FILE             the output ('-': standard output, as AU); its format\n"
    "                         follows its extension (the input's without one), its\n"
    "                         encoding is the input's where the format holds it,\n"
    "                         else 24-bit for integer input and 32-bit float for\n"
    "                         any other (FLAC holds no float or 32-bit samples:\n"
    "                         those come out 24-bit; Ogg is Vorbis)\n"
    "  --set NAME=VALUE       sets a control (its name or ID, in any case) after\n"
    "                         --state; a bare number, or one with an SI prefix\n"
    "                         only, is in the unit 'controls' shows (Delay Time=250\n"
    "                         is 250 ms, 1k 1000 ms), one with its unit is read as\n"
    "                         written (1.5s)\n"
    "  --block N              frames per render call, 1 to 1048576 (512)\n"
    "  --keep-latency         writes the output as the instance gives it, late by\n"
    "                         its latency; without it the latency is compensated\n"
    "  --state FILE           restores the type's state from a file --save-state\n"
    "                         wrote (here or in 'editor'), before the --set values\n"
    "  --save-state FILE      writes the instance's state after the render; it and\n"
    "                         the audio go in place together, once both are complete\n"
    "  --sidechain FILE       feeds a mono file at the input's rate to the type's\n"
    "                         side-chain input (silence after its end); a type\n"
    "                         without one refuses it\n"
    "  --bits 16|24|32        writes integer samples of that size\n"
    "  --float                writes 32-bit float samples\n"
    "  --transport play|stop  reports the host's transport as playing or stopped\n"
    "                         before the render (without it: stopped, unreported)\n"
    "  --tempo BPM            gives the session a tempo, 5 to 500 BPM, through the\n"
    "                         host's DirectMIDI service (offered only with --tempo\n"
    "                         or --midi-clock); a control that follows the session's\n"
    "                         tempo (the tape delay's Session Tempo Lock), set or\n"
    "                         restored on, needs one of the two\n"
    "  --midi-clock BPM       plays a MIDI clock at that tempo (5 to 500 BPM) while\n"
    "                         rendering, through the same service\n"
    "  -h, --help             this help\n";

// Refers to the process help for the side chain and for the tempo options instead of repeating
// them, so an edit to those entries changes what this text promises too. The order it describes is
// part of the contract: state, settings and transport come before the audio, the audio before the
// gestures, and the picture and saved state after them. Exit status 2 is the one UsageError stands
// for.
constexpr const char* c_editor =
    "usage: zovud-host editor --type ID --png FILE [--state FILE] [--set NAME=VALUE ...]\n"
    "                         [--in FILE [--sidechain FILE]] [--click X,Y] [--drag X1,Y1:X2,Y2]\n"
    "                         [--hold X,Y] [--key K] [--save-state FILE] [--transport play|stop]\n"
    "                         [--tempo BPM] [--midi-clock BPM]\n"
    "\n"
    "Opens the type's editor offscreen (after the saved state, the settings\n"
    "given and the transport state), plays the audio file through it when --in\n"
    "is given (host-CPU types; the editor's meters then show its end; a mono\n"
    "type on a wider file runs one instance per channel and shows the first\n"
    "channel's editor), applies the gestures in order and writes the window as\n"
    "a PNG. --sidechain connects the type's side chain and plays a mono file\n"
    "into it beside --in, as process does. Each press must lie in the window as\n"
    "it is when its gesture starts (else nothing is written, exit 2); the\n"
    "pointer first moves to it, and a drag's moves and release may leave the\n"
    "window. After each gesture the controls it changed are printed with their\n"
    "values before and after, each in text that --set reads back to that value\n"
    "(more digits than the control shows where it stopped between two). For an\n"
    "AudioSuite type --in is the track, selected whole; the passes the editor\n"
    "asks for run after each gesture and their status texts follow its lines.\n"
    "The drum tool's Page line names the page its window shows. --hold\n"
    "presses at the point for half a second while the host's automation runs,\n"
    "then releases, and says which controls changed while held and after the\n"
    "release. --save-state writes the state after the gestures, for process\n"
    "--state. --tempo and --midi-clock offer the host's DirectMIDI service as\n"
    "for process. The picture and the state are opened only once the gestures\n"
    "are done.\n";

// The buffer default here is 1024, unlike the 512 of process, so the two --block entries must not
// be merged. The usage lines offer no transport or tempo options, which process and editor both
// have. Sample sets count from 0, so 0 to 5 makes six. The process help sends users of the drum
// tool here by command name.
constexpr const char* c_drums =
    "usage: zovud-host drums --in TRACK [--out OUT] [--selection START:END] [--set NAME=VALUE ...]\n"
    "                        [--samples SET=FILE ...] [--package FILE] [--save-package FILE]\n"
    "                        [--learn START:END] [--triggers FILE] [--midi FILE] [--state FILE]\n"
    "                        [--save-state FILE] [--block N] [--png FILE [--page NAME]]\n"
    "\n"
    "Puts the drum tool (piA1) on a stereo track, selects START:END of it (all\n"
    "of it unless given; times in seconds) and drives it as a workstation and\n"
    "the tool's window do: --state and --set (any of its controls, by name or\n"
    "ID) first, then --package loads a sample package and --samples imports\n"
    "FILE into sample set SET (0 to 5), each through the tool's own request with\n"
    "the host's file dialog answered by the command. --learn runs a learning\n"
    "pass over that range, then the analysis runs the host's passes over the\n"
    "selection (their status on standard error). The host's render pass then\n"
    "writes the selection, clicks at the triggers without samples and the\n"
    "replacement samples with them, and OUT is the track with that selection\n"
    "replaced; without --out no render pass runs (at least one of --out,\n"
    "--triggers, --midi, --save-package, --save-state or --png is needed).\n"
    "--triggers writes the trigger list as CSV (position,seconds,\n"
    "velocity,included,loudness,onset,similarity; one row per trigger in time\n"
    "order), --midi the included triggers as a MIDI file, --save-package the\n"
    "samples and playback settings as a package. --block is the host's\n"
    "AudioSuite buffer size (1024). --png draws the tool's window after the run\n"
    "on the page NAME (Timeline, Config, Learn or Samples). The summary tells\n"
    "the triggers found and included, the detected polarity and the files\n"
    "written. On any error nothing is written.\n";

} // namespace

// The name has to match exactly, in lower case: "list" finds its text, "List" doesn't. On false
// nothing has been written, which leaves the caller free to report the unknown command in its own
// way. True says that the command exists.
bool WriteHelp(std::ostream& o_out, const std::string& i_command)
{
    // The empty name is tested first and selects the general text; a name that matches no branch
    // ends as null, which is the only mark of an unknown command.
    const char* text = i_command.empty()            ? c_overview
                       : i_command == "list"        ? c_list
                       : i_command == "controls"    ? c_controls
                       : i_command == "process"     ? c_process
                       : i_command == "editor"      ? c_editor
                       : i_command == "drums"       ? c_drums
                                                    : nullptr;
    // Must come before the output, since streaming a null character pointer is undefined.
    if (!text)
        return false;
    o_out << text;
    return true;
}

// Compares whole arguments, so "--help=list" doesn't count, and position plays no part: a "-h"
// standing where another option's value would be counts as well. An empty list gives false.
bool AsksForHelp(const std::vector<std::string>& i_arguments)
{
    for (const std::string& argument : i_arguments)
        if (argument == "-h" || argument == "--help")
            return true;
    return false;
}

} // namespace hosttool

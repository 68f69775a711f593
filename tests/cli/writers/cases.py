"""The files, one row each: which writer makes it and how, the findings its bytes call for,
and which reader judges what.

Findings: `must` are the codes the bytes call for, `may` those they allow (a reading either
way is fair); any other code fails the case. A `sound` file is one its writer closed as it
meant to: no error finding at all.

Length: `length` names the reader whose count of sample frames the data row must give:
ffprobe, or sndfile-info where ffprobe reads a placeholder (a fact chunk a streaming writer
never filled in) or guesses from the byte rate; None where the readers disagree with the
bytes or each other. With `length_optional` the row may leave the length out, when only the
bytes held of a compressed stream give it. `held`: the data chunk declares more than the
file holds, or a placeholder, so the map must say how many bytes it holds (None: not
checked). `sndfile`: "all" when sndfile-info walks the whole file, "start" when it gives up
part-way (what it walked must start the map), None when it misreads the sizes."""

from dataclasses import dataclass, field

from writers.making import Cut, Ffmpeg, PyWave, PyWaveUnclosed, Sndfile, Sox, Stopped, sine


@dataclass(frozen=True)
class Case:
    name: str
    make: object
    must: frozenset = frozenset()
    may: frozenset = frozenset()
    sound: bool = True
    held: object = False
    length: object = "ffprobe"
    length_optional: bool = False
    sndfile: object = "all"
    ffprobe_reads: bool = True
    fmt_whole: bool = True
    container: str = "wav"
    tags: dict = field(default_factory=dict)


PLACEHOLDER = "size-placeholder"
CUT = frozenset({"riff-size-larger", "chunk-truncated"})
NOT_AT_12 = "fmt-not-at-12"
PARTIAL = "partial-frame"
# ffmpeg writes a fixed byte rate for its ADPCM encoders (16,000 at 22,050 Hz) and 0 for MP3.
FFMPEG_RATE = "byte-rate-mismatch"


def codes(*names):
    return frozenset().union(*(n if isinstance(n, frozenset) else {n} for n in names))


def broken(name, make, must, may=(), **rest):
    """A file its writer never finished, or a copy cut short."""
    return Case(name, make, codes(*must), codes(*may), sound=False, **rest)


def stopped(name, writer, must=(PLACEHOLDER,), may=(PARTIAL,), **rest):
    return broken(name, Stopped(writer), must, may, held=True, **rest)


def streamed(name, writer, must=(PLACEHOLDER,), may=(), **rest):
    return broken(name, writer, must, may, held=True, **rest)


# Sources other writers convert from.
FF_S16 = Ffmpeg(sine(44100, 0.5, 2), "-c:a", "pcm_s16le")
SOX_STEREO = Sox("-r", "44100", "-c", "2", "-b", "16", seconds=0.5)
SOX_22K = Sox("-r", "22050", "-c", "1", "-b", "16", seconds=0.25)
SOX_8K = Sox("-r", "8000", "-c", "1", "-b", "16")
SOX_6CH = Sox("-r", "48000", "-c", "6", "-b", "16")
SOX_IMA = Sox("-r", "8000", "-c", "1", "-e", "ima-adpcm")
SOX_W64 = Sox("-r", "44100", "-c", "2", "-b", "16", file_type="w64", ext="w64")
FF_RF64 = Ffmpeg(sine(44100, 0.2, 2), "-c:a", "pcm_s16le", "-rf64", "always")
LONG = 3600  # seconds of tone a stopped writer is given: it never gets to the end

CASES = [
    # Plain PCM and float, closed by their writers.
    Case("ffmpeg pcm_s16le 44.1 kHz stereo", FF_S16),
    Case("ffmpeg pcm_u8 8 kHz mono", Ffmpeg(sine(8000, 0.3), "-c:a", "pcm_u8")),
    Case("ffmpeg pcm_s24le 96 kHz mono (extensible)", Ffmpeg(sine(96000, 0.3), "-c:a", "pcm_s24le")),
    Case("ffmpeg pcm_f32le 48 kHz stereo (extensible, fact)", Ffmpeg(sine(48000, 0.3, 2), "-c:a", "pcm_f32le")),
    Case("ffmpeg 6 channels pcm_s16le (extensible)", Ffmpeg(sine(48000, 0.3, 6), "-c:a", "pcm_s16le")),
    Case("ffmpeg pcm_u8 801 frames (odd data, pad byte)", Ffmpeg(sine(8000, 0.100125), "-c:a", "pcm_u8"),
         must=codes("data-pad-byte")),
    Case("sox 16-bit 44.1 kHz stereo", Sox("-r", "44100", "-c", "2", "-b", "16")),
    Case("sox 8-bit 8 kHz mono", Sox("-r", "8000", "-c", "1", "-b", "8")),
    Case("sox 24-bit 48 kHz stereo (extensible)", Sox("-r", "48000", "-c", "2", "-b", "24")),
    Case("sox 32-bit float 48 kHz mono", Sox("-r", "48000", "-c", "1", "-e", "floating-point", "-b", "32")),
    Case("sox 6 channels 16-bit (extensible)", SOX_6CH),
    Case("libsndfile pcm24 stereo", Sndfile(SOX_STEREO, "-pcm24")),
    Case("libsndfile float32 stereo (PEAK)", Sndfile(SOX_STEREO, "-float32")),
    Case("libsndfile pcmu8 mono", Sndfile(SOX_8K, "-pcmu8")),
    Case("libsndfile 6 channels (extensible)", Sndfile(SOX_6CH, "-pcm16", ext="wavex")),
    Case("Python wave 16-bit 44.1 kHz stereo", PyWave(2, 2, 44100, 4410)),
    Case("Python wave 24-bit 48 kHz mono", PyWave(1, 3, 48000, 4800)),
    # Python's wave writes no pad byte after odd data, at the end of the file.
    Case("Python wave 8-bit mono, odd length", PyWave(1, 1, 8000, 101), may=codes("missing-pad-byte")),

    # Compressed, closed: the fact chunk gives the length.
    Case("ffmpeg adpcm_ima_wav 22.05 kHz mono", Ffmpeg(sine(22050, 0.25), "-c:a", "adpcm_ima_wav"),
         may=codes(FFMPEG_RATE)),
    Case("ffmpeg adpcm_ms 22.05 kHz mono", Ffmpeg(sine(22050, 0.25), "-c:a", "adpcm_ms"), may=codes(FFMPEG_RATE)),
    Case("sox ima-adpcm 8 kHz mono", SOX_IMA),
    Case("sox ima-adpcm 22.05 kHz stereo", Sox("-r", "22050", "-c", "2", "-e", "ima-adpcm", seconds=0.25)),
    Case("sox ms-adpcm 8 kHz mono", Sox("-r", "8000", "-c", "1", "-e", "ms-adpcm")),
    Case("libsndfile ima-adpcm 22.05 kHz mono", Sndfile(SOX_22K, "-ima-adpcm")),
    Case("libsndfile ms-adpcm 22.05 kHz mono", Sndfile(SOX_22K, "-ms-adpcm")),
    # libsndfile's stereo IMA fact counts 11,225 where its 11 blocks of 2,041 hold 22,451
    # frames; ffprobe then ignores the fact and counts bytes: no reader to judge the length.
    Case("libsndfile ima-adpcm 44.1 kHz stereo", Sndfile(SOX_STEREO, "-ima-adpcm"), length=None),
    Case("sox gsm-full-rate 8 kHz", Sox("-r", "8000", "-c", "1", "-e", "gsm-full-rate")),
    Case("ffmpeg libgsm_ms 8 kHz", Ffmpeg(sine(8000, 0.3), "-c:a", "libgsm_ms", encoder="libgsm_ms")),
    Case("libsndfile gsm610 8 kHz", Sndfile(SOX_8K, "-gsm610")),
    Case("ffmpeg pcm_alaw", Ffmpeg(sine(8000, 0.3), "-c:a", "pcm_alaw")),
    Case("ffmpeg pcm_mulaw", Ffmpeg(sine(8000, 0.3), "-c:a", "pcm_mulaw")),
    Case("sox a-law", Sox("-r", "8000", "-c", "1", "-e", "a-law")),
    Case("sox u-law", Sox("-r", "8000", "-c", "1", "-e", "u-law")),
    Case("libsndfile alaw", Sndfile(SOX_8K, "-alaw")),
    Case("libsndfile ulaw", Sndfile(SOX_8K, "-ulaw")),
    # ffmpeg's block align is 1,152 (a frame's samples), which the data need not fill.
    Case("ffmpeg libmp3lame in WAV", Ffmpeg(sine(44100, 0.5), "-c:a", "libmp3lame", encoder="libmp3lame"),
         may=codes(FFMPEG_RATE, PARTIAL)),
    # FLAC in WAV (0xF1AC): its frames vary in length, as MP3's do; no block rule holds them.
    Case("ffmpeg flac in WAV", Ffmpeg(sine(44100, 0.5, 2), "-c:a", "flac"), sndfile=None,
         may=codes("data-pad-byte")),

    # Other containers, closed.
    Case("ffmpeg RF64", FF_RF64, must=codes(NOT_AT_12), container="rf64"),
    Case("libsndfile RF64", Sndfile(SOX_STEREO, ext="rf64"), must=codes(NOT_AT_12), container="rf64"),
    Case("ffmpeg Wave64", Ffmpeg(sine(44100, 0.2, 2), "-c:a", "pcm_s16le", ext="w64", muxer="w64"),
         must=codes(NOT_AT_12), container="w64"),
    Case("sox Wave64", SOX_W64, must=codes(NOT_AT_12), container="w64"),
    Case("libsndfile Wave64", Sndfile(SOX_STEREO, ext="w64"), must=codes(NOT_AT_12), container="w64"),

    # Streamed into a pipe: the writer could not go back, so the sizes stay placeholders
    # (ffmpeg 0xFFFFFFFF, sox 0x7FFFF000 and the header before the data).
    streamed("ffmpeg pcm_s16le to a pipe", Ffmpeg(sine(44100, 0.2, 2), "-c:a", "pcm_s16le", pipe=True)),
    streamed("sox 16-bit to a pipe", Sox("-r", "44100", "-c", "2", "-b", "16", seconds=0.2, pipe=True)),
    # ffmpeg writes no fact chunk into a pipe.
    streamed("ffmpeg adpcm_ima_wav to a pipe", Ffmpeg(sine(22050, 0.25), "-c:a", "adpcm_ima_wav", pipe=True),
             must=(PLACEHOLDER, "no-fact"), may=(FFMPEG_RATE,), length="sndfile", length_optional=True),
    # sox's fact holds the samples of its placeholder data size.
    streamed("sox ima-adpcm to a pipe", Sox("-r", "8000", "-c", "1", "-e", "ima-adpcm", pipe=True),
             length="sndfile", length_optional=True),
    streamed("sox gsm-full-rate to a pipe", Sox("-r", "8000", "-c", "1", "-e", "gsm-full-rate", pipe=True),
             length="sndfile", length_optional=True),
    # ds64 is all zeros; sndfile-info takes its 0 data size and walks the samples as chunks.
    streamed("ffmpeg RF64 to a pipe", Ffmpeg(sine(44100, 0.2, 2), "-c:a", "pcm_s16le", "-rf64", "always", pipe=True),
             must=(PLACEHOLDER, NOT_AT_12), container="rf64", sndfile=None),
    # ffprobe cannot read it; sndfile-info walks it wrong but counts the frames.
    streamed("ffmpeg Wave64 to a pipe",
             Ffmpeg(sine(44100, 0.2, 2), "-c:a", "pcm_s16le", ext="w64", muxer="w64", pipe=True),
             must=(PLACEHOLDER, NOT_AT_12), container="w64", length="sndfile", sndfile=None, ffprobe_reads=False),
    # sox writes its Wave64 header into the pipe again at each attempt to update it: a riff
    # size of 0, a data size of 23 (less than its own header), and more headers among the
    # samples. Only the start is clear.
    broken("sox Wave64 to a pipe", Sox("-r", "44100", "-c", "2", "-b", "16", seconds=0.2, file_type="w64", ext="w64",
                                       pipe=True),
           must=(PLACEHOLDER, NOT_AT_12),
           may=("chunk-truncated", "unwalked-bytes", "bad-chunk-id", "duplicate-chunk", "chunk-outside-riff",
                PARTIAL, "riff-size-smaller", "chunks-after-data"),
           container="w64", held=None, length=None, sndfile=None, ffprobe_reads=False),

    # Stopped (SIGKILL) before they closed the file: the header as the writer first wrote it.
    stopped("sox 16-bit stopped", Sox("-r", "44100", "-c", "2", "-b", "16", seconds=LONG)),
    stopped("sox ima-adpcm stopped", Sox("-r", "8000", "-c", "1", "-e", "ima-adpcm", seconds=LONG),
            length="sndfile", length_optional=True),
    stopped("ffmpeg pcm_s16le stopped", Ffmpeg(sine(44100, LONG, 2), "-c:a", "pcm_s16le")),
    # Its fact says 0 samples until the end.
    stopped("ffmpeg adpcm_ima_wav stopped", Ffmpeg(sine(22050, LONG), "-c:a", "adpcm_ima_wav"),
            may=(PARTIAL, FFMPEG_RATE), length="sndfile", length_optional=True),
    stopped("ffmpeg RF64 stopped", Ffmpeg(sine(44100, LONG, 2), "-c:a", "pcm_s16le", "-rf64", "always"),
            must=(PLACEHOLDER, NOT_AT_12), container="rf64", sndfile=None),
    stopped("ffmpeg Wave64 stopped", Ffmpeg(sine(44100, LONG, 2), "-c:a", "pcm_s16le", ext="w64", muxer="w64"),
            must=(PLACEHOLDER, NOT_AT_12), container="w64", length="sndfile", sndfile=None, ffprobe_reads=False),
    # The header written before any frame: data 0, RIFF 36. Its RIFF size is no placeholder,
    # so it may be called smaller than the file.
    broken("Python wave, header before any frame", PyWaveUnclosed([0, 1600]), must=(PLACEHOLDER,),
           may=("riff-size-smaller",), held=True, sndfile="start"),
    # The header sized by the first write (160 frames), then 1,440 more frames past the RIFF end.
    broken("Python wave, header sized by the first write", PyWaveUnclosed([160, 1440]),
           must=("riff-size-smaller", "unwalked-bytes"), sndfile="start"),
    # A length set ahead (16,000 frames), 1,600 written: a plain cut, no placeholder.
    broken("Python wave, length declared ahead", PyWaveUnclosed([1600], declared=16000), must=(CUT,), held=True),

    # Copies cut short: the writer's first bytes.
    broken("ffmpeg pcm_s16le cut inside the data", Cut(FF_S16, b"data", 8 + 20001), must=(CUT,), may=(PARTIAL,),
           held=True),
    # One cut, one finding: the report's own search still finds the four bytes "data" there,
    # and neither that nor the missing data chunk is a second fault.
    broken("ffmpeg pcm_s16le cut inside the data chunk's header", Cut(FF_S16, b"data", 4),
           must=(CUT,), length=None, sndfile="start", ffprobe_reads=False),
    # Nor is a format chunk shorter than its format needs, when the cut made it so.
    broken("ffmpeg pcm_s16le cut inside the fmt chunk's body", Cut(FF_S16, b"fmt ", 8 + 10),
           must=(CUT,), length=None, sndfile="start", ffprobe_reads=False, fmt_whole=False),
    # ffprobe takes the fact's 2,400 samples, which the file no longer holds: the whole blocks judge.
    broken("sox ima-adpcm cut inside the data", Cut(SOX_IMA, b"data", 8 + 600), must=(CUT,), may=(PARTIAL,),
           held=True, length="bytes"),
    broken("sox Wave64 cut inside the data", Cut(SOX_W64, b"data", 24 + 1001), must=(CUT, NOT_AT_12),
           may=(PARTIAL,), held=True, container="w64"),
    # ffprobe trusts ds64's sizes, written for the whole file.
    broken("ffmpeg RF64 cut inside the data", Cut(FF_RF64, b"data", 8 + 1001), must=(CUT, NOT_AT_12),
           may=(PARTIAL,), held=True, container="rf64", length="bytes"),

    # Metadata chunks, their texts as ffprobe reads them.
    Case("ffmpeg LIST INFO title and artist",
         Ffmpeg(sine(44100, 0.2), "-c:a", "pcm_s16le", "-metadata", "title=Take one", "-metadata", "artist=Someone"),
         tags={"INAM": "title", "IART": "artist"}),
    # libsndfile puts the LIST after the data.
    Case("libsndfile bext and INFO after the data",
         Sndfile(SOX_8K, "--bext-description", "Take one", "--bext-originator", "Someone", "--str-title", "Title",
                 program="sndfile-metadata-set"),
         must=codes("chunks-after-data"),
         tags={"bext description": "comment", "bext originator": "encoded_by", "INAM": "title"}),
]

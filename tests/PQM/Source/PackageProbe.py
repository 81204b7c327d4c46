"""Looks at sample packages with Python's own zip reader, and makes damaged
copies of them, for the drum tool's package tests.

  PackageProbe.py list PACKAGE
      comment<TAB>archive comment
      entry<TAB>name<TAB>comment<TAB>uncompressed size<TAB>method<TAB>md5 name of the comment
      info<TAB>hex of the information entry
      check<TAB>first entry whose CRC fails, or -
  PackageProbe.py damage|truncate|noinfo|chunkless|hugesize|gapped PACKAGE OUT
      (gapped: the first sample entry left out, the second's audio replaced
      by bytes that are no sound file; prints the two entry names)
"""
import hashlib
import os
import struct
import sys
import zipfile


def hashed_name(path):
    digest = hashlib.md5(path.encode("utf-8", "surrogateescape")).hexdigest()
    dot = path.rfind(".")
    return digest + (path[dot:] if dot >= 0 else "")


def listing(package):
    with zipfile.ZipFile(package) as archive:
        print("comment\t" + archive.comment.decode("latin-1"))
        for info in archive.infolist():
            comment = info.comment.decode("utf-8", "surrogateescape")
            print("entry\t%s\t%s\t%d\t%d\t%s" % (info.filename, comment, info.file_size, info.compress_type,
                                                hashed_name(comment) if comment else "-"))
        if "Info.hpx" in archive.namelist():
            print("info\t" + archive.read("Info.hpx").hex())
        print("check\t" + (archive.testzip() or "-"))


def first_sample(archive):
    return next(i for i in archive.infolist() if i.filename != "Info.hpx")


def variant(kind, package, out):
    data = bytearray(open(package, "rb").read())
    with zipfile.ZipFile(package) as archive:
        sample = first_sample(archive)
        if kind == "damage":
            at = sample.header_offset
            name_length, extra_length = struct.unpack_from("<HH", data, at + 26)
            start = at + 30 + name_length + extra_length
            data[start + sample.compress_size // 2] ^= 0x55
        elif kind == "truncate":
            data = data[: len(data) // 2]
        elif kind == "gapped":
            samples = [i for i in archive.infolist() if i.filename != "Info.hpx"]
            with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as copy:
                for info in archive.infolist():
                    if info.filename == samples[0].filename:
                        continue
                    content = archive.read(info)
                    if info.filename == samples[1].filename:
                        content = b"these bytes are no sound file" * 8
                    copy.writestr(info, content)
                copy.comment = archive.comment
            print("missing\t" + samples[0].filename)
            print("undecodable\t" + samples[1].filename)
            return
        elif kind in ("noinfo", "chunkless"):
            # Without the information entry, or with only its first chunk
            # (its size is its first word, in the writer's byte order).
            with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as copy:
                for info in archive.infolist():
                    content = archive.read(info)
                    if info.filename == "Info.hpx":
                        if kind == "noinfo":
                            continue
                        content = content[: struct.unpack_from("<I", content, 0)[0]]
                    copy.writestr(info, content)
                copy.comment = archive.comment
            return
        elif kind == "hugesize":
            # The sample's declared size, in its local and its central header.
            struct.pack_into("<I", data, sample.header_offset + 22, 0xFFFFFFF0)
            name = sample.filename.encode()
            at = data.find(b"PK\x01\x02")
            while at >= 0:
                name_length = struct.unpack_from("<H", data, at + 28)[0]
                if bytes(data[at + 46 : at + 46 + name_length]) == name:
                    struct.pack_into("<I", data, at + 24, 0xFFFFFFF0)
                at = data.find(b"PK\x01\x02", at + 4)
        else:
            sys.exit("unknown variant " + kind)
    with open(out, "wb") as target:
        target.write(data)


if __name__ == "__main__":
    if sys.argv[1] == "list":
        listing(sys.argv[2])
    else:
        variant(sys.argv[1], sys.argv[2], sys.argv[3])

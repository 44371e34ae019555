#!/usr/bin/env python3
"""Independent peer for the wire schemas.

Runs on the pure-Python protocol-buffer runtime (it refuses to run on any
other), so it shares no code with the client: the schemas are compiled from
the .proto files with protoc --python_out into a scratch folder.

  peer.py check --protoc P --proto-dir D --work W --in FILE --out FILE
      Each input line is "<type> <hex> <flags>". The bytes are decoded by the
      Python runtime and, when flags hold "p", also by `protoc --decode`, whose
      text output is read back with the Python text-format parser. Each output
      line is "<type>\t<python canonical>\t<protoc canonical or ->".

  peer.py emit --protoc P --proto-dir D --work W --out FILE
      Fills one message of every type by the shared fill rule, and writes
      "<type>\t<hex>\t<canonical>" per type.

The canonical form lists every field that counts as set, in declaration
order, as "path=value" joined by ";": integers and enumeration numbers in
decimal, bools as true, doubles as the 16 hex digits of their bits, texts as
"s:" and the hex of their UTF-8 bytes, a present sub-message without set
fields as "{}", and fields unknown to the schema as "path?number/wiretype=v".
"""
import argparse
import concurrent.futures
import glob
import importlib
import os
import struct
import subprocess
import sys

from google.protobuf.internal import api_implementation

if api_implementation.Type() != "python":
    sys.exit("peer: the pure-Python protocol-buffer runtime is required, found %r" % api_implementation.Type())

from google.protobuf import descriptor as _descriptor  # noqa: E402
from google.protobuf import descriptor_pb2  # noqa: E402
from google.protobuf import text_format  # noqa: E402

FD = _descriptor.FieldDescriptor
SCHEMAS = ["Common", "CoreClient2Server", "MapClient2Server", "ServerPush", "TestClient2Server"]


def load_schemas(protoc, proto_dir, work):
    out = os.path.join(work, "py")
    os.makedirs(out, exist_ok=True)
    protos = sorted(glob.glob(os.path.join(proto_dir, "*.proto")))
    subprocess.run([protoc, "--proto_path=" + proto_dir, "--python_out=" + out] + protos, check=True)
    sys.path.insert(0, out)
    classes = {}
    order = []
    for name in SCHEMAS:
        module = importlib.import_module(name + "_pb2")
        # declaration order, as the file descriptor's message list holds it
        file_proto = descriptor_pb2.FileDescriptorProto.FromString(module.DESCRIPTOR.serialized_pb)
        for message_proto in file_proto.message_type:
            message_desc = module.DESCRIPTOR.message_types_by_name[message_proto.name]
            classes[message_desc.full_name] = getattr(module, message_desc.name)
            order.append(message_desc)
    return classes, order


def double_hex(value):
    return "%016x" % struct.unpack("<Q", struct.pack("<d", value))[0]


def scalar_text(field, value):
    if field.type == FD.TYPE_BOOL:
        return "true" if value else "false"
    if field.type in (FD.TYPE_DOUBLE, FD.TYPE_FLOAT):
        return double_hex(value)
    if field.type == FD.TYPE_STRING:
        return "s:" + value.encode("utf-8").hex()
    return str(int(value))


def scalar_is_set(field, value):
    if field.type == FD.TYPE_STRING:
        return len(value) != 0
    if field.type in (FD.TYPE_DOUBLE, FD.TYPE_FLOAT):
        return value != 0.0  # -0.0 counts as unset, NaN as set
    return bool(value)


def canonical_lines(message, prefix, with_unknown):
    lines = []

    def emit_message(path, sub):
        sub_lines = canonical_lines(sub, path + ".", with_unknown)
        lines.extend(sub_lines if sub_lines else [path + "={}"])

    for field in message.DESCRIPTOR.fields:
        path = prefix + field.name
        value = getattr(message, field.name)
        if field.label == FD.LABEL_REPEATED:
            for index, element in enumerate(value):
                element_path = "%s[%d]" % (path, index)
                if field.type == FD.TYPE_MESSAGE:
                    emit_message(element_path, element)
                else:
                    lines.append(element_path + "=" + scalar_text(field, element))
        elif field.type == FD.TYPE_MESSAGE:
            if message.HasField(field.name):
                emit_message(path, value)
        elif scalar_is_set(field, value):
            lines.append(path + "=" + scalar_text(field, value))
    if with_unknown:
        for unknown in message.UnknownFields():
            data = unknown.data
            if isinstance(data, (bytes, bytearray)):
                text = bytes(data).hex()
            elif isinstance(data, int):
                text = str(data)
            else:
                text = "{group}"
            lines.append("%s?%d/%d=%s" % (prefix, unknown.field_number, unknown.wire_type, text))
    return lines


def canonical(message, with_unknown=True):
    return ";".join(canonical_lines(message, "", with_unknown))


# --- the shared fill rule (the client's tests implement it too) -------------

def fill_value(field, k, depth):
    t = field.type
    if t == FD.TYPE_INT32:
        return k * 1000 + k if k % 2 == 0 else -(k * 13)
    if t == FD.TYPE_INT64:
        return (k << 33) + k if k % 2 == 0 else -(k * 100003)
    if t == FD.TYPE_BOOL:
        return k % 3 != 0
    if t == FD.TYPE_DOUBLE:
        if k % 5 == 0:
            return -0.0
        return k + 0.25 if k % 5 == 1 else -(k * 1.5)
    if t == FD.TYPE_STRING:
        return "v%d\u00e9\u2713" % k
    if t == FD.TYPE_ENUM:
        return 77 if k % 4 == 3 else k % 4
    raise ValueError("unexpected field type %d" % t)


def fill(message, depth, seed):
    for field in message.DESCRIPTOR.fields:
        k = field.number + seed
        if field.label == FD.LABEL_REPEATED:
            target = getattr(message, field.name)
            if field.type == FD.TYPE_MESSAGE:
                if depth < 2:
                    for j in range(2):
                        fill(target.add(), depth + 1, k + j * 7)
            else:
                for j in range(2):
                    target.append(fill_value(field, k + j * 7, depth))
        elif field.type == FD.TYPE_MESSAGE:
            if depth < 2:
                sub = getattr(message, field.name)
                sub.SetInParent()
                fill(sub, depth + 1, k)
        else:
            setattr(message, field.name, fill_value(field, k, depth))


# --- modes -------------------------------------------------------------------

def protoc_decode(protoc, proto_dir, type_name, data, cls):
    protos = sorted(glob.glob(os.path.join(proto_dir, "*.proto")))
    run = subprocess.run([protoc, "--decode=" + type_name, "--proto_path=" + proto_dir] + protos,
                         input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if run.returncode != 0:
        return "protoc-error:" + run.stderr.decode("utf-8", "replace").strip().replace("\n", " ")
    message = cls()
    text_format.Parse(run.stdout.decode("utf-8"), message)
    return canonical(message, with_unknown=False)


def check(args, classes):
    with open(args.input, encoding="ascii") as source:
        jobs = [line.split() for line in source if line.strip()]
    results = [None] * len(jobs)

    def run(index):
        parts = jobs[index]
        type_name, data, flags = parts[0], bytes.fromhex(parts[1] if len(parts) > 1 and parts[1] != "-" else ""), \
            (parts[2] if len(parts) > 2 else "")
        cls = classes[type_name]
        message = cls()
        try:
            message.ParseFromString(data)
            python_canon = canonical(message)
        except Exception as error:  # a decode failure is a result, not a crash
            python_canon = "python-error:%s" % type(error).__name__
        protoc_canon = protoc_decode(args.protoc, args.proto_dir, type_name, data, cls) if "p" in flags else "-"
        results[index] = "%s\t%s\t%s" % (type_name, python_canon, protoc_canon)

    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        list(pool.map(run, range(len(jobs))))
    with open(args.out, "w", encoding="ascii") as sink:
        sink.write("\n".join(results) + "\n")


def emit(args, classes, order):
    lines = []
    for message_desc in order:
        message = classes[message_desc.full_name]()
        fill(message, 0, 0)
        lines.append("%s\t%s\t%s" % (message_desc.full_name, message.SerializeToString().hex(), canonical(message)))
    with open(args.out, "w", encoding="ascii") as sink:
        sink.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["check", "emit"])
    parser.add_argument("--protoc", required=True)
    parser.add_argument("--proto-dir", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--in", dest="input")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    classes, order = load_schemas(args.protoc, args.proto_dir, args.work)
    if args.mode == "check":
        check(args, classes)
    else:
        emit(args, classes, order)


if __name__ == "__main__":
    main()

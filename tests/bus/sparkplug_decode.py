"""Sparkplug B payloads through the project's schema, independently of the
panel's C++.

  sparkplug_decode.py FILE...          one JSON object per payload file
  sparkplug_decode.py --rebirth OUT    an NCMD payload asking for a rebirth
  sparkplug_decode.py --command OUT T  a DCMD payload with the Command metric T
"""
import json
import sys
import time

from google.protobuf import json_format

import sparkplug_b_pb2 as sp


def write(path, payload):
    payload.timestamp = int(time.time() * 1000)
    with open(path, "wb") as f:
        f.write(payload.SerializeToString())


def metric(payload, name, datatype):
    m = payload.metrics.add()
    m.name = name
    m.datatype = datatype
    return m


if sys.argv[1] == "--rebirth":
    p = sp.Payload()
    metric(p, "Node Control/Rebirth", sp.Boolean).boolean_value = True
    write(sys.argv[2], p)
elif sys.argv[1] == "--command":
    p = sp.Payload()
    metric(p, "Command", sp.String).string_value = sys.argv[3]
    write(sys.argv[2], p)
else:
    for path in sys.argv[1:]:
        payload = sp.Payload()
        with open(path, "rb") as f:
            payload.ParseFromString(f.read())
        print(json.dumps(json_format.MessageToDict(payload, preserving_proto_field_name=True)))

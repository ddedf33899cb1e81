"""Decodes Sparkplug B payloads with the project's schema, independently of
the panel's C++: one JSON object per file named on the command line."""
import json
import sys

from google.protobuf import json_format

import sparkplug_b_pb2

for path in sys.argv[1:]:
    payload = sparkplug_b_pb2.Payload()
    with open(path, "rb") as f:
        payload.ParseFromString(f.read())
    print(json.dumps(json_format.MessageToDict(payload, preserving_proto_field_name=True)))

#!/usr/bin/python3
"""A second, independent writer and reader of the private space's envelope, for the round-trip tests.

  vault_envelope.py seal PASSWORD FORMAT SALT   contents JSON on stdin -> version-1 envelope on stdout (SALT in hex)
  vault_envelope.py seal2 PASSWORD FORMAT SALT MEMORY PASSES LANES
                                           contents JSON on stdin -> version-2 (Argon2id) envelope on stdout
  vault_envelope.py probe                  exit 0 when the modules are there
  vault_envelope.py open PASSWORD          envelope on stdin       -> contents JSON on stdout (exit 3: not authentic,
                                           exit 4: a header this reader refuses)

Exit 2 when the cryptography or argon2 module is missing, so the test can say so instead of failing.
"""
import base64
import hashlib
import json
import os
import sys

try:
    from cryptography.exceptions import InvalidTag
    from cryptography.hazmat.primitives.ciphers.aead import AESGCM
    from argon2.low_level import Type, hash_secret_raw
except ImportError:
    sys.exit(2)

ROUNDS = 310000
SUFFIX = b":1:pbkdf2-sha256-310000"
# The floors and ceilings of a version-2 cost: memory in KiB, passes, lanes.
LIMITS = {"memoryKiB": (65536, 1048576), "passes": (3, 64), "parallelism": (1, 16)}


def derive(password, salt):
    return hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, ROUNDS, 32)


def derive2(password, salt, memory, passes, lanes):
    return hash_secret_raw(password.encode("utf-8"), salt, time_cost=passes, memory_cost=memory, parallelism=lanes,
                           hash_len=32, type=Type.ID, version=19)


def suffix2(memory, passes, lanes):
    return (":2:argon2id:m=%d,t=%d,p=%d" % (memory, passes, lanes)).encode("ascii")


def seal2(password, name, salt, memory, passes, lanes):
    plaintext = sys.stdin.buffer.read()
    nonce = os.urandom(12)
    key = derive2(password, salt, memory, passes, lanes)
    box = nonce + AESGCM(key).encrypt(nonce, plaintext, name.encode("utf-8") + suffix2(memory, passes, lanes))
    envelope = {
        "format": name,
        "memoryKiB": memory,
        "parallelism": lanes,
        "passes": passes,
        "salt": base64.b64encode(salt).decode("ascii"),
        "sealed": base64.b64encode(box).decode("ascii"),
        "version": 2,
    }
    sys.stdout.write(json.dumps(envelope, sort_keys=True, separators=(",", ":")))


def seal(password, name, salt):
    plaintext = sys.stdin.buffer.read()
    nonce = os.urandom(12)
    box = nonce + AESGCM(derive(password, salt)).encrypt(nonce, plaintext, name.encode("utf-8") + SUFFIX)
    envelope = {
        "format": name,
        "rounds": ROUNDS,
        "salt": base64.b64encode(salt).decode("ascii"),
        "sealed": base64.b64encode(box).decode("ascii"),
        "version": 1,
    }
    sys.stdout.write(json.dumps(envelope, sort_keys=True, separators=(",", ":")))


def open_envelope(password):
    envelope = json.loads(sys.stdin.buffer.read())
    salt = base64.b64decode(envelope["salt"], validate=True)
    box = base64.b64decode(envelope["sealed"], validate=True)
    if envelope["version"] == 1 and envelope.get("rounds") == ROUNDS:
        key = derive(password, salt)
        associated = envelope["format"].encode("utf-8") + SUFFIX
    elif envelope["version"] == 2:
        for member, (low, high) in LIMITS.items():
            if not isinstance(envelope.get(member), int) or not low <= envelope[member] <= high:
                sys.exit(4)
        memory, passes, lanes = envelope["memoryKiB"], envelope["passes"], envelope["parallelism"]
        key = derive2(password, salt, memory, passes, lanes)
        associated = envelope["format"].encode("utf-8") + suffix2(memory, passes, lanes)
    else:
        sys.exit(4)
    try:
        plaintext = AESGCM(key).decrypt(box[:12], box[12:], associated)
    except InvalidTag:
        sys.exit(3)
    sys.stdout.buffer.write(plaintext)


if __name__ == "__main__":
    if sys.argv[1] == "probe":
        sys.exit(0)
    if sys.argv[1] == "seal":
        seal(sys.argv[2], sys.argv[3], bytes.fromhex(sys.argv[4]))
    elif sys.argv[1] == "seal2":
        seal2(sys.argv[2], sys.argv[3], bytes.fromhex(sys.argv[4]), *map(int, sys.argv[5:8]))
    else:
        open_envelope(sys.argv[2])

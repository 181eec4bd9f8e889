#!/usr/bin/python3
"""A second, independent writer and reader of the private space's envelope, for the round-trip tests.

  vault_envelope.py seal PASSWORD FORMAT SALT   contents JSON on stdin -> envelope on stdout (SALT in hex)
  vault_envelope.py probe                  exit 0 when the module is there
  vault_envelope.py open PASSWORD          envelope on stdin       -> contents JSON on stdout (exit 3: not authentic)

Exit 2 when the cryptography module is missing, so the test can say so instead of failing.
"""
import base64
import hashlib
import json
import os
import sys

try:
    from cryptography.exceptions import InvalidTag
    from cryptography.hazmat.primitives.ciphers.aead import AESGCM
except ImportError:
    sys.exit(2)

ROUNDS = 310000
SUFFIX = b":1:pbkdf2-sha256-310000"


def derive(password, salt):
    return hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, ROUNDS, 32)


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
    if envelope["rounds"] != ROUNDS or envelope["version"] != 1:
        sys.exit(4)
    salt = base64.b64decode(envelope["salt"], validate=True)
    box = base64.b64decode(envelope["sealed"], validate=True)
    try:
        plaintext = AESGCM(derive(password, salt)).decrypt(
            box[:12], box[12:], envelope["format"].encode("utf-8") + SUFFIX)
    except InvalidTag:
        sys.exit(3)
    sys.stdout.buffer.write(plaintext)


if __name__ == "__main__":
    if sys.argv[1] == "probe":
        sys.exit(0)
    if sys.argv[1] == "seal":
        seal(sys.argv[2], sys.argv[3], bytes.fromhex(sys.argv[4]))
    else:
        open_envelope(sys.argv[2])

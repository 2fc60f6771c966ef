#!/usr/bin/python3
"""A scripted TDS 7.4 endpoint on 127.0.0.1 for tests of the SQL Server path.

It answers the real client stack (Qt's QODBC over unixODBC and FreeTDS's
libtdsodbc) with canned token streams, records what the client sent as JSON
lines, and stops by itself. Python 3 standard library only.

    tds_endpoint.py --port-file F --log F [--script F] [--idle 20] [--lifetime 120]

The port file appears (written under a temporary name, then renamed) once the
endpoint listens. The endpoint exits after --idle seconds without a connection
or a packet, after --lifetime seconds in all, and as soon as its parent dies.

The script is JSON: a list of rules, or {"rules": [...], "login": {...}}.
A rule is {"match": REGEX, "respond": [RESULT...], "once": BOOL}; REGEX is
searched case-insensitively in a batch's text or in the statement text of an
RPC (sp_executesql, sp_prepare, sp_prepexec, sp_cursoropen; sp_execute uses
the text its handle was prepared with; sp_prepare and sp_unprepare are
answered without a rule). The first rule that matches answers; a "once" rule
answers only its first match. A RESULT is one of
    {"rows": {"columns": [{"name": N, "type": T}...], "data": [[v...]...]}}
        T: int bigint float bit decimal (with "precision"/"scale", default
        18/2) nvarchar varchar936 (GBK text, code page 936 collation) datetime
        ("YYYY-MM-DD[ HH:MM:SS[.fff]]"); null is JSON null. Ends with DONE_COUNT.
    {"count": N}           a DONE carrying a row count, as an UPDATE gives
    {"error": {"number", "class", "state", "message", "rollback": BOOL}}
                           an ERROR token; with rollback, the server also ends
                           the open transaction (ENVCHANGE 10)
    {"info": {"number", "class", "state", "message"}}   an INFO token
    {"done": {}}           a bare DONE
    {"sleep": SECONDS}     wait before the rest; an ATTENTION ends the wait
                           and the response (DONE with the attention flag)
ERROR and INFO tokens belong to the statement whose DONE follows them: a DONE
(with DONE_ERROR after an error) closes a run of messages. Every DONE but the
last carries DONE_MORE. In an RPC the statements' DONEs are DONEINPROC and the
response ends with RETURNSTATUS, the output parameters and DONEPROC.
"login": {"error": {...}} refuses every login with that ERROR token.

A request no rule matches gets a default: sp_datatype_info gets the
catalogue's columns (rows for datetime and smalldatetime when asked for
SQL_TIMESTAMP), anything else a bare DONE; its log event says "rule": null, so
a test can tell. sp_prepare and sp_prepexec return a handle (an int, from 1 per
connection) as their first, output parameter; sp_cursoropen gets no cursor
handle back (scrollable statements are not served beyond being recorded).

Log events, one JSON object a line, flushed at once (each has "conn", the
number of its connection, from 1):
    {"event":"connect"}
    {"event":"login","hostname","username","password_length","appname",
     "servername","language","database","tds_version":"0x74000004",
     "client_pid","packet_size","refused":BOOL}
    {"event":"batch","sql","rule":INDEX|null,"in_transaction":BOOL}
    {"event":"rpc","proc":NAME,"sql":TEXT|null,"handle":N|null,
     "params":[{"name","type","null","value","output",
                "length","precision","scale","lcid" (those the type has)}],
     "rule","in_transaction"}
     type: the TYPE_INFO's name (intn, fltn, bitn, decimaln, numericn,
     nvarchar, nchar, bigvarchar, bigvarbinary, datetimn, datetime2n, daten,
     ntext, ...); length: its maximum length (65535 = PLP, "max"); value:
     numbers as numbers, decimals and dates as text, binary as hex.
    {"event":"tm","op":"begin|commit|rollback","begin_new":BOOL,
     "in_transaction":BOOL, "via":"tm|batch"}
     in_transaction: whether one was open before. via "tm": a transaction
     manager request; via "batch": a batch no rule matched that is just
     BEGIN/COMMIT/ROLLBACK [TRAN|TRANSACTION|WORK], optionally behind
     IF @@TRANCOUNT > 0 (logged after its "batch" event; it changes the
     transaction state the same way). SET IMPLICIT_TRANSACTIONS is not modelled.
    {"event":"attention"}   {"event":"disconnect"}
    {"event":"fault","error"}  (a message the endpoint could not read; the
                                connection is then dropped)

What the client stack sends (FreeTDS 1.3.17, unixODBC 2.3.11, Qt 6.4 QODBC on
Debian 12; observed against this endpoint with TDS_Version=7.4):

Connect (ado::Connection::open):
  1. PRELOGIN, then LOGIN7: TDS version 0x74000004, packet size 4096, appname
     empty unless APP= is given, hostname = the machine's name, database = the
     Database of the connection text. FreeTDS itself sends nothing after login.
  2. QODBC's open: SQL_BATCH "sp_datatype_info_100 11" (SQLGetTypeInfo of
     SQL_TIMESTAMP). QODBC reads the first row's PRECISION only and then sends
     an ATTENTION. That PRECISION decides the fraction digits of every datetime
     parameter later: 23 (what SQL Server answers, and the default here) keeps
     milliseconds; an empty answer makes QODBC bind datetimes without them.
  3. RPC sp_cursoropen(@cursor OUTPUT, N'SET QUOTED_IDENTIFIER ON',
     @scrollopt=8 (static), @ccopt=8193, @rowcount=0): QODBC's own statement,
     sent as a server cursor because QODBC's statements are scrollable by
     default.
  No SET options, no USE, no select @@...

Plain statements (Connection::execute / openRecordset, forward-only queries):
  one SQL_BATCH with the text as written. No parameters.

A prepared statement with bound parameters (QSqlQuery::prepare +
addBindValue + exec): FreeTDS rewrites each ? to @P1, @P2, ...
  - forward-only query: RPC sp_prepexec(@handle OUTPUT, N'@P1 BIGINT,...',
    N'text with @Pn', values...), then sp_unprepare(handle) when the query is
    re-executed or freed; a second exec is a new sp_prepexec.
  - scrollable query (QSqlQuery's default; OdbcRowWriter does not set
    forward-only): RPC sp_cursoropen(@cursor OUTPUT, text, @scrollopt=4104,
    @ccopt=8193, @rowcount=0, N'@P1 ...', values...) followed by sp_prepare
    of the same text (the statement text of sp_cursoropen is matched here too).
    OdbcRowWriter's UPDATE TOP (1) / INSERT go this way today.
  Parameter types, by QVariant type:
    qlonglong -> INTN(8) "BIGINT";  int -> INTN(4) "INT";  double -> FLTN(8)
    "FLOAT";  bool -> BITN "BIT";  QDateTime -> DATETIME2N scale 7
    "DATETIME2" (milliseconds kept, see 2. above);  QDate -> DATEN "DATE";
    QByteArray -> BIGVARBINARY PLP "VARBINARY(MAX)";
    QString -> BIGVARCHAR "VARCHAR(n)" (n = bytes; PLP "VARCHAR(MAX)" past
    8000), never NVARCHAR: the text is converted to the server collation's
    code page. Without ClientCharset in the connection text FreeTDS takes
    QODBC's UTF-8 bytes as ISO-8859-1: Chinese text arrives as UTF-8 bytes
    labelled code page 936 (stored garbled); with ClientCharset=UTF-8 it
    arrives as proper GBK.
    null QVariant() (no type) -> BIGVARBINARY(1) null "VARBINARY(1)" - SQL
    Server refuses it where varbinary does not convert implicitly (float,
    decimal, ...); a null QString -> BIGVARCHAR(1) null "VARCHAR(1)".
Reading text: nvarchar and varchar columns reach QODBC in the client
  character set; without ClientCharset=UTF-8 every Chinese character reads as
  "?" (whatever the process locale).

Transactions (QSqlDatabase::transaction/commit/rollback, i.e. ODBC autocommit
off, SQLEndTran, autocommit on), all as transaction manager requests (type 14),
never SET IMPLICIT_TRANSACTIONS:
  transaction(): TM_BEGIN_XACT
  commit():      TM_COMMIT_XACT with "begin a new transaction" (autocommit is
                 still off), then TM_ROLLBACK_XACT without it (autocommit on
                 rolls back the new, empty transaction)
  rollback():    TM_ROLLBACK_XACT with "begin new", then TM_ROLLBACK_XACT
  When the server has rolled the transaction back (an error with "rollback"),
  the commit request finds none: this endpoint then answers error 3902 (3903
  for a rollback), as T-SQL's COMMIT does, and still begins the requested new
  transaction; QSqlDatabase::commit fails and leaves autocommit off, so the
  connection's next statements run inside that new transaction.

A batch whose second statement fails (DONE count 1, ERROR 2627, INFO 3621,
DONE_ERROR): Connection::execute (QODBC exec + nextResult) does not throw and
returns 1.
"""

import argparse
import datetime
import decimal
import json
import os
import re
import select
import socket
import struct
import sys
import threading
import time
import traceback

# Packet types.
PKT_BATCH, PKT_REPLY, PKT_RPC, PKT_ATTENTION = 0x01, 0x04, 0x03, 0x06
PKT_TM, PKT_LOGIN7, PKT_PRELOGIN = 0x0E, 0x10, 0x12

# Tokens.
TOK_COLMETADATA, TOK_ROW, TOK_ERROR, TOK_INFO = 0x81, 0xD1, 0xAA, 0xAB
TOK_LOGINACK, TOK_ENVCHANGE, TOK_RETURNSTATUS, TOK_RETURNVALUE = 0xAD, 0xE3, 0x79, 0xAC
TOK_DONE, TOK_DONEPROC, TOK_DONEINPROC = 0xFD, 0xFE, 0xFF
DONE_FINAL, DONE_MORE, DONE_ERROR, DONE_COUNT, DONE_ATTN = 0x00, 0x01, 0x02, 0x10, 0x20

# The server collation: Chinese_PRC_CI_AS (LCID 0x0804; ignore case, kana and
# width; sort id 0). FreeTDS maps it to code page 936 (GBK).
COLLATION_936 = struct.pack("<I", 0x0804 | 0x00D00000) + b"\x00"

PROC_NAMES = {1: "sp_cursor", 2: "sp_cursoropen", 3: "sp_cursorprepare", 4: "sp_cursorexecute",
              5: "sp_cursorprepexec", 6: "sp_cursorunprepare", 7: "sp_cursorfetch",
              8: "sp_cursoroption", 9: "sp_cursorclose", 10: "sp_executesql", 11: "sp_prepare",
              12: "sp_execute", 13: "sp_prepexec", 14: "sp_prepexecrpc", 15: "sp_unprepare"}

# A batch that is one transaction statement, as a client may send instead of
# transaction manager requests.
TX_BATCH = re.compile(r"\s*(?P<if>IF\s+@@TRANCOUNT\s*>\s*0\s+)?(?P<op>BEGIN|COMMIT|ROLLBACK)"
                      r"(?:\s+(?:TRAN|TRANSACTION|WORK))?\s*;?\s*$", re.I)

TM_OPS = {5: "begin", 7: "commit", 8: "rollback", 9: "save", 0: "get_dtc_address",
          1: "propagate", 6: "promote"}


# ---------------------------------------------------------------------------
# Reading the client's messages.

class Reader:
    def __init__(self, data, pos=0):
        self.data, self.pos = data, pos

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("message ends early")
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def u64(self):
        return struct.unpack("<Q", self.take(8))[0]

    def b_varchar(self):
        return self.take(self.u8() * 2).decode("utf-16-le")

    def skip_all_headers(self):
        total = struct.unpack("<I", self.data[self.pos:self.pos + 4])[0]
        self.take(total)


def decode_login7(body):
    r = Reader(body)
    fixed = struct.unpack("<IIIIII", r.take(24))
    r.take(12)  # option flags, time zone, LCID

    def text(at):
        off, n = struct.unpack("<HH", body[at:at + 4])
        return body[off:off + n * 2].decode("utf-16-le", "replace")

    pw_len = struct.unpack("<H", body[46:48])[0]
    return {"hostname": text(36), "username": text(40), "password_length": pw_len,
            "appname": text(48), "servername": text(52), "language": text(64),
            "database": text(68), "tds_version": "0x%08X" % fixed[1],
            "packet_size": fixed[2], "client_pid": fixed[4]}


# TYPE_INFO: type byte -> (name, kind). Kinds: fixed length N (int), "byte"
# (1-byte max length), "ushort" (2-byte), "long" (4-byte), "prec" (decimal),
# "scale" (time types), "date".
TYPES = {
    0x1F: ("null", 0), 0x30: ("tinyint", 1), 0x32: ("bit", 1), 0x34: ("smallint", 2),
    0x38: ("int", 4), 0x3A: ("smalldatetime", 4), 0x3B: ("real", 4), 0x3C: ("money", 8),
    0x3D: ("datetime", 8), 0x3E: ("float", 8), 0x7A: ("smallmoney", 4), 0x7F: ("bigint", 8),
    0x24: ("uniqueidentifier", "byte"), 0x26: ("intn", "byte"), 0x68: ("bitn", "byte"),
    0x6D: ("fltn", "byte"), 0x6E: ("moneyn", "byte"), 0x6F: ("datetimn", "byte"),
    0x25: ("varbinary", "byte"), 0x27: ("varchar", "byte"), 0x2D: ("binary", "byte"),
    0x2F: ("char", "byte"), 0x37: ("decimal", "prec"), 0x3F: ("numeric", "prec"),
    0x6A: ("decimaln", "prec"), 0x6C: ("numericn", "prec"), 0x28: ("daten", "date"),
    0x29: ("timen", "scale"), 0x2A: ("datetime2n", "scale"), 0x2B: ("datetimeoffsetn", "scale"),
    0xA5: ("bigvarbinary", "ushort"), 0xA7: ("bigvarchar", "ushort"),
    0xAD: ("bigbinary", "ushort"), 0xAF: ("bigchar", "ushort"), 0xE7: ("nvarchar", "ushort"),
    0xEF: ("nchar", "ushort"), 0x23: ("text", "long"), 0x63: ("ntext", "long"),
    0x22: ("image", "long"),
}
COLLATED = {0xA7, 0xAF, 0xE7, 0xEF, 0x23, 0x63, 0x27, 0x2F}


def read_type_info(r):
    t = r.u8()
    name, kind = TYPES.get(t, ("0x%02X" % t, None))
    info = {"type": name, "code": t, "kind": kind}
    if kind is None:
        raise ValueError("type 0x%02X is not understood" % t)
    if kind in ("byte",):
        info["length"] = r.u8()
    elif kind == "ushort":
        info["length"] = r.u16()
    elif kind == "long":
        info["length"] = r.u32()
    elif kind == "prec":
        info["length"], info["precision"], info["scale"] = r.u8(), r.u8(), r.u8()
    elif kind == "scale":
        info["scale"] = r.u8()
    if t in COLLATED:
        c = r.take(5)
        info["lcid"] = struct.unpack("<I", c[:4])[0] & 0xFFFFF
    return info


def read_plp(r):
    total = r.u64()
    if total == 0xFFFFFFFFFFFFFFFF:
        return None
    parts = []
    while True:
        n = r.u32()
        if n == 0:
            return b"".join(parts)
        parts.append(r.take(n))


def code_page(info):
    return "gbk" if info.get("lcid", 0x0804) in (0x0804, 0x1004) else "latin-1"


def days_to_date(days, base):
    return base + datetime.timedelta(days=days)


def decode_time(raw, scale):
    ticks = int.from_bytes(raw, "little")
    seconds = decimal.Decimal(ticks) / (10 ** scale)
    whole = int(seconds)
    frac = seconds - whole
    text = "%02d:%02d:%02d" % (whole // 3600, whole // 60 % 60, whole % 60)
    if scale:
        text += ("%.*f" % (scale, frac))[1:]
    return text


def decode_value(raw, info):
    """A parameter's bytes (not null) as a JSON value."""
    t, name = info["code"], info["type"]
    if name in ("tinyint", "bit", "bitn") or (name == "intn" and len(raw) == 1):
        return raw[0]
    if name in ("smallint", "int", "bigint", "intn"):
        return int.from_bytes(raw, "little", signed=True)
    if name in ("real", "float", "fltn"):
        return struct.unpack("<f" if len(raw) == 4 else "<d", raw)[0]
    if name in ("datetime", "datetimn") and len(raw) == 8:
        days, ticks = struct.unpack("<iI", raw)
        d = datetime.datetime(1900, 1, 1) + datetime.timedelta(days=days, milliseconds=round(ticks * 10 / 3))
        return d.strftime("%Y-%m-%d %H:%M:%S.") + "%03d" % (d.microsecond // 1000)
    if name in ("smalldatetime", "datetimn"):
        days, minutes = struct.unpack("<HH", raw)
        d = datetime.datetime(1900, 1, 1) + datetime.timedelta(days=days, minutes=minutes)
        return d.strftime("%Y-%m-%d %H:%M:%S")
    if name in ("decimal", "numeric", "decimaln", "numericn"):
        v = decimal.Decimal(int.from_bytes(raw[1:], "little")).scaleb(-info["scale"])
        return str(v if raw[0] else -v)
    if name == "daten":
        return days_to_date(int.from_bytes(raw, "little"), datetime.date(1, 1, 1)).isoformat()
    if name in ("datetime2n", "timen", "datetimeoffsetn"):
        n = {0: 3, 1: 3, 2: 3, 3: 4, 4: 4}.get(info["scale"], 5)
        text = decode_time(raw[:n], info["scale"])
        if name == "timen":
            return text
        date = days_to_date(int.from_bytes(raw[n:n + 3], "little"), datetime.date(1, 1, 1))
        return date.isoformat() + " " + text
    if t in (0xE7, 0xEF, 0x63):
        return raw.decode("utf-16-le", "replace")
    if t in COLLATED:
        return raw.decode(code_page(info), "replace")
    return raw.hex()


def read_param_value(r, info):
    """Returns (is_null, value)."""
    kind = info["kind"]
    if isinstance(kind, int):
        return (True, None) if kind == 0 else (False, decode_value(r.take(kind), info))
    if kind == "ushort" and info["length"] == 0xFFFF:
        raw = read_plp(r)
    elif kind == "ushort":
        n = r.u16()
        raw = None if n == 0xFFFF else r.take(n)
    elif kind == "long":
        n = r.u32()
        raw = None if n == 0xFFFFFFFF else r.take(n)
    else:
        n = r.u8()
        raw = None if n == 0 else r.take(n)
    return (True, None) if raw is None else (False, decode_value(raw, info))


def decode_rpc(body):
    r = Reader(body)
    r.skip_all_headers()
    n = r.u16()
    proc = PROC_NAMES.get(r.u16(), "proc#?") if n == 0xFFFF else r.take(n * 2).decode("utf-16-le")
    r.u16()  # option flags
    params = []
    while r.pos < len(body) and body[r.pos] not in (0x80, 0xFF, 0xFE):
        pname = r.b_varchar()
        status = r.u8()
        info = read_type_info(r)
        is_null, value = read_param_value(r, info)
        p = {"name": pname, "type": info["type"], "null": is_null, "value": value,
             "output": bool(status & 1)}
        for key in ("length", "precision", "scale", "lcid"):
            if key in info:
                p[key] = info[key]
        params.append(p)
    return proc, params


def decode_tm(body):
    r = Reader(body)
    r.skip_all_headers()
    code = r.u16()
    op = TM_OPS.get(code, "tm#%d" % code)
    begin_new = False
    if code in (7, 8):
        r.b_varchar()
        if r.pos < len(body):
            begin_new = bool(r.u8() & 1)
    return op, begin_new


# ---------------------------------------------------------------------------
# Writing the server's tokens.

def b_varchar(text):
    raw = text.encode("utf-16-le")
    return bytes([len(raw) // 2]) + raw


def us_varchar(text):
    raw = text.encode("utf-16-le")
    return struct.pack("<H", len(raw) // 2) + raw


def token(tok, payload):
    return bytes([tok]) + struct.pack("<H", len(payload)) + payload


def envchange(kind, new, old):
    return token(TOK_ENVCHANGE, bytes([kind]) + new + old)


def env_text(kind, new, old=""):
    return envchange(kind, b_varchar(new), b_varchar(old))


def env_bytes(kind, new, old):
    return envchange(kind, bytes([len(new)]) + new, bytes([len(old)]) + old)


def done(tok, status, count=0, curcmd=0xC1):
    return bytes([tok]) + struct.pack("<HHQ", status, curcmd, count)


def message(tok, m):
    payload = struct.pack("<iBB", int(m.get("number", 50000)), int(m.get("state", 1)),
                          int(m.get("class", 16 if tok == TOK_ERROR else 0)))
    payload += us_varchar(m.get("message", "")) + b_varchar("MODORA-TEST") + b_varchar("")
    payload += struct.pack("<I", int(m.get("line", 1)))
    return token(tok, payload)


def login_ack():
    payload = b"\x01" + bytes([0x74, 0, 0, 4]) + b_varchar("Microsoft SQL Server") + bytes([16, 0, 0x10, 0x00])
    return token(TOK_LOGINACK, payload)


# Column types of the script: type -> (TYPE_INFO bytes, value encoder).
def parse_datetime(text):
    for fmt in ("%Y-%m-%d %H:%M:%S.%f", "%Y-%m-%d %H:%M:%S", "%Y-%m-%dT%H:%M:%S", "%Y-%m-%d"):
        try:
            return datetime.datetime.strptime(text, fmt)
        except ValueError:
            continue
    raise ValueError("not a date and time: %r" % text)


def enc_datetime(v):
    d = parse_datetime(v)
    delta = d - datetime.datetime(1900, 1, 1)
    ms = delta.seconds * 1000 + delta.microseconds // 1000
    return b"\x08" + struct.pack("<iI", delta.days, round(ms * 3 / 10))


def enc_decimal(col):
    prec, scale = int(col.get("precision", 18)), int(col.get("scale", 2))
    size = 4 if prec <= 9 else 8 if prec <= 19 else 12 if prec <= 28 else 16

    def enc(v):
        n = int(decimal.Decimal(str(v)).scaleb(scale).to_integral_value())
        return bytes([size + 1, 0 if n < 0 else 1]) + abs(n).to_bytes(size, "little")
    return bytes([0x6A, size + 1, prec, scale]), enc


def enc_text(codec):
    def enc(v):
        raw = str(v).encode(codec)
        return struct.pack("<H", len(raw)) + raw
    return enc


def column_type(col):
    t = col["type"]
    fixed = {
        "int": (b"\x26\x04", lambda v: b"\x04" + struct.pack("<i", int(v))),
        "bigint": (b"\x26\x08", lambda v: b"\x08" + struct.pack("<q", int(v))),
        "float": (b"\x6D\x08", lambda v: b"\x08" + struct.pack("<d", float(v))),
        "bit": (b"\x68\x01", lambda v: b"\x01" + bytes([1 if v else 0])),
        "datetime": (b"\x6F\x08", enc_datetime),
        "nvarchar": (b"\xE7" + struct.pack("<H", 8000) + COLLATION_936, enc_text("utf-16-le")),
        "varchar936": (b"\xA7" + struct.pack("<H", 8000) + COLLATION_936, enc_text("gbk")),
    }
    if t == "decimal":
        return enc_decimal(col)
    if t not in fixed:
        raise ValueError("unknown column type %r" % t)
    return fixed[t]


def null_value(col):
    return b"\xFF\xFF" if col["type"] in ("nvarchar", "varchar936") else b"\x00"


def rows_tokens(spec):
    cols = spec["columns"]
    types = [column_type(c) for c in cols]
    meta = struct.pack("<H", len(cols))
    for c, (info, _) in zip(cols, types):
        meta += struct.pack("<IH", 0, 0x0009) + info + b_varchar(c["name"])  # nullable, updatable unknown
    out = bytes([TOK_COLMETADATA]) + meta
    for row in spec.get("data", []):
        out += bytes([TOK_ROW])
        for c, (_, enc), v in zip(cols, types, row):
            out += null_value(c) if v is None else enc(v)
    return out, len(spec.get("data", []))


# Columns of sp_datatype_info's result (ODBC 3 names), all nullable.
DATATYPE_INFO_COLUMNS = [
    ("TYPE_NAME", "nvarchar"), ("DATA_TYPE", "int"), ("PRECISION", "int"),
    ("LITERAL_PREFIX", "nvarchar"), ("LITERAL_SUFFIX", "nvarchar"), ("CREATE_PARAMS", "nvarchar"),
    ("NULLABLE", "int"), ("CASE_SENSITIVE", "int"), ("SEARCHABLE", "int"),
    ("UNSIGNED_ATTRIBUTE", "int"), ("MONEY", "int"), ("AUTO_INCREMENT", "int"),
    ("LOCAL_TYPE_NAME", "nvarchar"), ("MINIMUM_SCALE", "int"), ("MAXIMUM_SCALE", "int"),
    ("SQL_DATA_TYPE", "int"), ("SQL_DATETIME_SUB", "int"), ("NUM_PREC_RADIX", "int"),
    ("INTERVAL_PRECISION", "int"), ("USERTYPE", "int")]


# sp_datatype_info rows for the date and time types: QODBC's open asks for
# SQL_TIMESTAMP (11) and takes the first row's PRECISION as the number of
# digits it binds datetime parameters with (23 = milliseconds).
DATETIME_TYPES = [
    ["datetime", 23, "'", "'", None, 1, 0, 3, None, 0, None, "datetime", 0, 3, 9, 3, None, None, 12],
    ["smalldatetime", 16, "'", "'", None, 1, 0, 3, None, 0, None, "smalldatetime", 0, 0, 9, 3, None, None, 22],
]


def default_response(text):
    """What a request no rule matches gets."""
    m = re.search(r"\bsp_datatype_info(?:_100)?\s+(?:@data_type\s*=\s*)?(-?\d+)", text or "", re.I)
    if m:
        cols = [{"name": n, "type": t} for n, t in DATATYPE_INFO_COLUMNS]
        kind = int(m.group(1))
        data = [[r[0], kind] + r[1:] for r in DATETIME_TYPES] if kind in (11, 93) else []
        return [{"rows": {"columns": cols, "data": data}}]
    return [{"done": {}}]


# ---------------------------------------------------------------------------
# The script.

class Script:
    def __init__(self, doc):
        if isinstance(doc, list):
            doc = {"rules": doc}
        self.rules = doc.get("rules", [])
        self.login = doc.get("login", {})
        self.used = set()
        self.lock = threading.Lock()
        for rule in self.rules:
            rule["_re"] = re.compile(rule["match"], re.I | re.S)
            for result in rule.get("respond", []):
                if "rows" in result:
                    rows_tokens(result["rows"])  # a bad column type fails at start, not mid-test

    def match(self, text):
        """(rule index, results) of the first rule that matches, or (None, default)."""
        with self.lock:
            for i, rule in enumerate(self.rules):
                if i in self.used or not rule["_re"].search(text or ""):
                    continue
                if rule.get("once"):
                    self.used.add(i)
                return i, rule.get("respond", [])
        return None, default_response(text)


class Log:
    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8") if path else None
        self.lock = threading.Lock()

    def write(self, conn, event, **fields):
        rec = {"event": event, "conn": conn, **fields}
        if self.file is None:
            return
        with self.lock:
            self.file.write(json.dumps(rec, ensure_ascii=False) + "\n")
            self.file.flush()


# ---------------------------------------------------------------------------
# One client connection.

class Attention(Exception):
    pass


class Session:
    def __init__(self, server, sock, number):
        self.server, self.sock, self.number = server, sock, number
        self.packet_size = 4096
        self.packet_id = 0
        self.in_tx = False
        self.tx_counter = 0
        self.descriptor = b"\x00" * 8
        self.prepared = {}
        self.next_handle = 1

    def log(self, event, **fields):
        self.server.log.write(self.number, event, **fields)

    # -- packets --
    def recv_exact(self, n):
        buf = b""
        while len(buf) < n:
            chunk = self.sock.recv(n - len(buf))
            if not chunk:
                raise EOFError
            buf += chunk
        self.server.touch()
        return buf

    def recv_message(self):
        """(packet type, body) of the next message, its packets joined."""
        body, ptype = b"", None
        while True:
            header = self.recv_exact(8)
            ptype, status, length = header[0], header[1], struct.unpack(">H", header[2:4])[0]
            body += self.recv_exact(length - 8)
            if status & 0x01:
                return ptype, body

    def send(self, data, eom=True):
        """Sends `data` as reply packets; without eom the message goes on later."""
        room = self.packet_size - 8
        chunks = [data[i:i + room] for i in range(0, len(data), room)] or [b""]
        out = b""
        for i, chunk in enumerate(chunks):
            self.packet_id = (self.packet_id + 1) % 256
            status = 0x01 if eom and i == len(chunks) - 1 else 0x00
            out += struct.pack(">BBHHBB", PKT_REPLY, status, len(chunk) + 8, 50 + self.number, self.packet_id, 0)
            out += chunk
        self.sock.sendall(out)
        self.server.touch()

    # -- the conversation --
    def run(self):
        self.log("connect")
        try:
            while True:
                ptype, body = self.recv_message()
                self.handle(ptype, body)
        except (EOFError, ConnectionError, OSError):
            pass
        except Exception as e:  # a message this endpoint cannot read: log it, drop the client
            self.log("fault", error="%s: %s" % (type(e).__name__, e))
            traceback.print_exc()
        finally:
            self.log("disconnect")
            self.sock.close()

    def handle(self, ptype, body):
        if ptype == PKT_PRELOGIN:
            self.send(self.prelogin_reply())
        elif ptype == PKT_LOGIN7:
            self.login(body)
        elif ptype == PKT_BATCH:
            r = Reader(body)
            r.skip_all_headers()
            sql = body[r.pos:].decode("utf-16-le", "replace")
            rule, results = self.server.script.match(sql)
            self.log("batch", sql=sql, rule=rule, in_transaction=self.in_tx)
            tx = TX_BATCH.match(sql) if rule is None else None
            if tx:
                op = tx.group("op").lower()
                self.send(self.change_transaction(op, False, "batch", only_if_open=bool(tx.group("if"))))
            else:
                self.respond(results, rpc=False)
        elif ptype == PKT_RPC:
            self.rpc(body)
        elif ptype == PKT_TM:
            self.transaction(body)
        elif ptype == PKT_ATTENTION:
            self.log("attention")
            self.send(done(TOK_DONE, DONE_ATTN))
        else:
            self.log("unknown_packet", type=ptype, length=len(body))
            self.send(message(TOK_ERROR, {"number": 50000, "message": "unsupported packet"})
                      + done(TOK_DONE, DONE_ERROR))

    def prelogin_reply(self):
        options = [(0x00, bytes([16, 0, 0x10, 0x00, 0, 0])),  # VERSION
                   (0x01, b"\x02"),                         # ENCRYPTION: ENCRYPT_NOT_SUP
                   (0x02, b"\x00"),                         # INSTOPT
                   (0x03, struct.pack(">I", 0)),            # THREADID
                   (0x04, b"\x00")]                         # MARS off
        head_len = 5 * len(options) + 1
        head, data = b"", b""
        for tok, value in options:
            head += struct.pack(">BHH", tok, head_len + len(data), len(value))
            data += value
        return head + b"\xFF" + data

    def login(self, body):
        info = decode_login7(body)
        refusal = self.server.script.login.get("error")
        self.log("login", refused=refusal is not None, **info)
        if refusal:
            self.send(message(TOK_ERROR, {"class": 14, **refusal}) + done(TOK_DONE, DONE_ERROR, curcmd=0))
            return
        if 512 <= info["packet_size"] <= 32767:
            self.packet_size = info["packet_size"]
        size = str(self.packet_size)
        out = env_text(1, info["database"] or "master", "master")
        out += message(TOK_INFO, {"number": 5701, "state": 2, "class": 0,
                                  "message": "Changed database context to '%s'." % (info["database"] or "master")})
        out += env_bytes(7, COLLATION_936, b"")
        out += env_text(2, "us_english", "")
        out += login_ack()
        out += env_text(4, size, size)
        out += done(TOK_DONE, DONE_FINAL, curcmd=0)
        self.send(out)

    def rpc(self, body):
        proc, params = decode_rpc(body)
        values = [p["value"] for p in params]
        sql, handle = None, None
        if proc in ("sp_executesql",) and values:
            sql = values[0]
        elif proc in ("sp_prepare", "sp_prepexec") and len(values) > 2:
            handle = self.next_handle
            self.next_handle += 1
            sql = values[2]
            self.prepared[handle] = sql
        elif proc in ("sp_cursoropen", "sp_cursorprepexec") and len(values) > 1:
            sql = values[1] if proc == "sp_cursoropen" else values[3] if len(values) > 3 else None
        elif proc == "sp_execute" and values:
            handle = values[0]
            sql = self.prepared.get(handle)
        elif proc == "sp_unprepare" and values:
            handle = values[0]
            self.prepared.pop(handle, None)
        if proc in ("sp_prepare", "sp_unprepare"):
            rule, results = None, []
        else:
            rule, results = self.server.script.match(sql if sql is not None else proc)
        self.log("rpc", proc=proc, sql=sql, handle=handle, params=params, rule=rule,
                 in_transaction=self.in_tx)
        outputs = []
        if proc in ("sp_prepare", "sp_prepexec"):
            outputs.append(self.return_value(params[0]["name"], handle))
        self.respond(results, rpc=True, outputs=outputs)

    def return_value(self, name, value):
        payload = struct.pack("<H", 0) + b_varchar(name) + b"\x01" + struct.pack("<IH", 0, 0x0009)
        payload += b"\x26\x04\x04" + struct.pack("<i", value)
        return bytes([TOK_RETURNVALUE]) + payload

    def transaction(self, body):
        op, begin_new = decode_tm(body)
        self.send(self.change_transaction(op, begin_new, "tm"))

    def change_transaction(self, op, begin_new, via, only_if_open=False):
        """Logs and applies a begin, commit or rollback; returns the answer.
        A commit or rollback without a transaction is an error (3902, 3903)
        unless only_if_open (IF @@TRANCOUNT > 0 ...)."""
        was_open = self.in_tx
        self.log("tm", op=op, begin_new=begin_new, in_transaction=was_open, via=via)
        out, failed = b"", False
        if op == "begin":
            out += self.begin_tx()
        elif op in ("commit", "rollback"):
            if was_open:
                out += self.end_tx(9 if op == "commit" else 10)
            elif not only_if_open:
                failed = True
                out += message(TOK_ERROR, {
                    "number": 3902 if op == "commit" else 3903, "class": 16,
                    "message": "The %s TRANSACTION request has no corresponding BEGIN TRANSACTION."
                               % op.upper()})
            if begin_new:
                out += self.begin_tx()
        return out + done(TOK_DONE, DONE_ERROR if failed else DONE_FINAL, curcmd=0)

    def begin_tx(self):
        self.tx_counter += 1
        self.descriptor = struct.pack("<Q", (self.number << 32) | self.tx_counter)
        self.in_tx = True
        return env_bytes(8, self.descriptor, b"")

    def end_tx(self, kind):
        self.in_tx = False
        return env_bytes(kind, b"", self.descriptor)

    # -- a response --
    def respond(self, results, rpc, outputs=()):
        # (bytes, None) for a token as is; ((status, count), True) for a
        # statement's DONE (DONEINPROC in an RPC); ((status, count), "proc")
        # for the DONEPROC that ends an RPC.
        stream = []
        done_tok = TOK_DONEINPROC if rpc else TOK_DONE
        pending_error = False
        pending_msgs = False
        try:
            for res in results:
                if "error" in res or "info" in res:
                    if "error" in res:
                        stream.append((message(TOK_ERROR, res["error"]), None))
                        pending_error = True
                        if res["error"].get("rollback") and self.in_tx:
                            stream.append((self.end_tx(10), None))
                    else:
                        stream.append((message(TOK_INFO, res["info"]), None))
                    pending_msgs = True
                    continue
                if pending_msgs:
                    stream.append(((DONE_ERROR if pending_error else 0, 0), True))
                    pending_error = pending_msgs = False
                if "sleep" in res:
                    self.flush(stream, done_tok, final=False)
                    stream = []
                    self.wait(float(res["sleep"]))
                elif "rows" in res:
                    data, n = rows_tokens(res["rows"])
                    stream.append((data, None))
                    stream.append(((DONE_COUNT, n), True))
                elif "count" in res:
                    stream.append(((DONE_COUNT, int(res["count"])), True))
                else:
                    stream.append(((0, 0), True))
            if pending_msgs or (not rpc and not any(kind for _, kind in stream)):
                stream.append(((DONE_ERROR if pending_error else 0, 0), True))
            if rpc:
                stream.append((struct.pack("<Bi", TOK_RETURNSTATUS, 0), None))
                for o in outputs:
                    stream.append((o, None))
                stream.append(((0, 0), "proc"))
            self.flush(stream, done_tok, final=True)
        except Attention:
            self.log("attention")
            self.send(done(TOK_DONE, DONE_ATTN))

    def flush(self, stream, done_tok, final):
        """Sends the tokens; DONE_MORE on every DONE but the last of a final flush."""
        last = max((i for i, (_, d) in enumerate(stream) if d), default=-1)
        out = b""
        for i, (item, kind) in enumerate(stream):
            if not kind:
                out += item
                continue
            status, count = item
            if not final or i != last:
                status |= DONE_MORE
            out += done(TOK_DONEPROC if kind == "proc" else done_tok, status, count)
        if out:
            self.send(out, eom=final)

    def wait(self, seconds):
        """Sleeps; an ATTENTION from the client raises Attention."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            self.server.touch()
            ready, _, _ = select.select([self.sock], [], [], min(left, 0.5))
            if ready:
                ptype, _ = self.recv_message()
                if ptype == PKT_ATTENTION:
                    raise Attention()


# ---------------------------------------------------------------------------
# The listener.

class Server:
    def __init__(self, args):
        doc = []
        if args.script:
            with open(args.script, encoding="utf-8") as f:
                doc = json.load(f)
        self.script = Script(doc)
        self.log = Log(args.log)
        self.idle, self.lifetime = args.idle, args.lifetime
        self.last = time.monotonic()
        self.started = self.last
        self.parent = os.getppid()
        self.count = 0

    def touch(self):
        self.last = time.monotonic()

    def should_stop(self):
        now = time.monotonic()
        return (now - self.last > self.idle or now - self.started > self.lifetime
                or os.getppid() != self.parent)

    def serve(self, port_file):
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", 0))
        listener.listen(16)
        listener.settimeout(0.2)
        if port_file:
            tmp = port_file + ".tmp"
            with open(tmp, "w") as f:
                f.write(str(listener.getsockname()[1]))
            os.rename(tmp, port_file)
        while not self.should_stop():
            try:
                sock, _ = listener.accept()
            except socket.timeout:
                continue
            self.touch()
            self.count += 1
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            threading.Thread(target=Session(self, sock, self.count).run, daemon=True).start()


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--port-file")
    p.add_argument("--log")
    p.add_argument("--script")
    p.add_argument("--idle", type=float, default=20)
    p.add_argument("--lifetime", type=float, default=120)
    args = p.parse_args()
    Server(args).serve(args.port_file)
    sys.stdout.flush()
    os._exit(0)  # sessions still open end with the process


if __name__ == "__main__":
    main()

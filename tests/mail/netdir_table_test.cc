// The directory table's records, built and read, and the files that hold them.
#include "mail/netdir_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

// A first record with the given bytes placed at their offsets; the rest of
// the record is filled with '#' so that a field read past its end shows.
std::string Record(const std::string& description, const std::string& admin,
                   const std::string& host, char version = 'F') {
  // Byte 0 keeps the filler too, so the tests that parse this record also show that a local host
  // record is read without its kind byte being the right one.
  std::string record(kNetDirRecordSize, '#');
  // Each replace takes out as many bytes as it puts in, so the record keeps its size and the later
  // offsets stay true. The description has bytes 21 to 45, the administrator 46 to 54, the version
  // letter 117 and the host name 118 to 126.
  record.replace(21, description.size(), description);
  record.replace(46, admin.size(), admin);
  record[117] = version;
  record.replace(118, host.size(), host);
  return record;
}

// A field ends at its first NUL or, without one, at its full width: 25 bytes for the description,
// 9 for each name. The strings with a NUL inside are built with an explicit length, because the
// plain constructor would stop at the NUL and drop the leftovers behind it. Names come back in
// upper case, while the description keeps its case and its byte 84h.
TEST(NetDirTableTest, FieldsOfTheFirstRecord) {
  struct Case {
    const char* name;
    std::string record;
    LocalHostRecord expected;
  } cases[] = {
      {"seven letters, NUL, leftovers",
       Record(std::string("Head Office\0old text", 20), std::string("ADMIN\0XY", 8),
              std::string("LIBRARY\0Z", 9)),
       {"LIBRARY", "Head Office", "ADMIN", 'F'}},
      {"full fields without NUL",
       Record(std::string(25, 'd'), "ADMINISTR", "HOSTNAME9"),
       {"HOSTNAME9", std::string(25, 'd'), "ADMINISTR", 'F'}},
      {"names upper-cased, description as stored",
       Record(std::string("Sales & Co \x84\0", 13), std::string("admin\0", 6),
              std::string("hq\0", 3), 'G'),
       {"HQ", "Sales & Co \x84", "ADMIN", 'G'}},
      {"blanks kept",
       Record(std::string(" Desk \0", 7), std::string(" a \0", 4), std::string(" h \0", 4)),
       {" H ", " Desk ", " A ", 'F'}},
      {"empty fields",
       Record(std::string("\0", 1), std::string("\0", 1), std::string("\0", 1)),
       {"", "", "", 'F'}},
  };
  for (const Case& c : cases) {
    LocalHostRecord host;
    // A failed parse ends the test here, since the fields compared below would mean nothing; a
    // wrong field only marks its case and lets the others run.
    ASSERT_TRUE(ParseLocalHostRecord(c.record, &host).ok()) << c.name;
    EXPECT_EQ(host.hostName, c.expected.hostName) << c.name;
    EXPECT_EQ(host.hostDescription, c.expected.hostDescription) << c.name;
    EXPECT_EQ(host.adminName, c.expected.adminName) << c.name;
    EXPECT_EQ(host.mhsVersion, c.expected.mhsVersion) << c.name;
  }
}

// One byte short is as bad as empty: 127 bytes are refused although the last field the parser
// needs ends at byte 126.
TEST(NetDirTableTest, ShortRecordIsCorrupt) {
  std::string record = Record("D", "A", std::string("H\0", 2));
  for (size_t size : {size_t{0}, size_t{100}, size_t{127}}) {
    LocalHostRecord host;
    Status status = ParseLocalHostRecord(record.substr(0, size), &host);
    EXPECT_EQ(status.code(), StatusCode::kCorrupt) << size;
  }
  LocalHostRecord host;
  // Bytes after the first record are no error. The caller may hand over a whole table and gets the
  // local host from its start.
  EXPECT_TRUE(ParseLocalHostRecord(record + "second record", &host).ok());
  EXPECT_EQ(host.hostName, "H");
}

// What mhs init writes is what every reader takes back, cut to the fields.
TEST(NetDirTableTest, BuiltRecordsParseBack) {
  // The description and the administrator are too long on purpose. The builder keeps the last byte
  // of a field for a NUL, so 30 letters come back as 24 from the 25-byte field, and
  // "administrator" comes back as the 8 letters ADMINIST from the 9-byte one. The reader alone
  // would have accepted 25 and 9.
  LocalHostRecord host{"sales", std::string(30, 'd'), "administrator", 'G'};
  std::string record = BuildLocalHostRecord(host);
  ASSERT_EQ(record.size(), kNetDirRecordSize);
  EXPECT_EQ(record[0], kLocalHostKind);
  LocalHostRecord parsed;
  ASSERT_TRUE(ParseLocalHostRecord(record, &parsed).ok());
  EXPECT_EQ(parsed.hostName, "SALES");
  EXPECT_EQ(parsed.hostDescription, std::string(24, 'd'));
  EXPECT_EQ(parsed.adminName, "ADMINIST");
  EXPECT_EQ(parsed.mhsVersion, 'G');

  // Called without a host, the builder uses the gateway's own name for it, which is why both
  // fields read back the same. Eight letters are the most that fit before the NUL.
  std::string gateway = BuildGatewayRecord("library9", "Orvikon");
  ASSERT_EQ(gateway.size(), kNetDirRecordSize);
  EXPECT_EQ(gateway[0], kGatewayKind);
  GatewayRecord parsedGateway = ParseGatewayRecord(gateway);
  EXPECT_EQ(parsedGateway.name, "LIBRARY9");
  EXPECT_EQ(parsedGateway.hostName, "LIBRARY9");
}

// The four names give three gateway records, because "Alpha" and "ALPHA" are one name once case is
// folded. With the local host in front, the table has four records.
TEST(NetDirTableTest, TableKeepsTheOrderOfNames) {
  LocalHostRecord host{"HQ", "Head Office", "ADMIN", 'F'};
  std::string table = BuildDirectoryTable(host, {"zeta", "Alpha", "_LIB", "ALPHA"});
  ASSERT_EQ(table.size(), 4 * kNetDirRecordSize);
  std::vector<std::string> names;
  // The walk starts one record in, because the first one is the local host and has its fields at
  // other offsets than a gateway record.
  for (size_t offset = kNetDirRecordSize; offset < table.size(); offset += kNetDirRecordSize) {
    names.push_back(ParseGatewayRecord(table.substr(offset, kNetDirRecordSize)).name);
  }
  // Folded to lower case, "_" sorts after the letters' upper-case forms but
  // before their lower-case ones.
  EXPECT_EQ(names, (std::vector<std::string>{"_LIB", "ALPHA", "ZETA"}));
}

// A record of any kind with a name at offset 1 and '#' in the bytes no
// field of ours uses, so a rewrite that touches them shows.
std::string KindRecord(uint8_t kind, const std::string& name) {
  // The kind is unsigned here but stored as a char. Where char is signed, 85h becomes -123, and
  // the placement test below depends on that value.
  std::string record(kNetDirRecordSize, '#');
  record[0] = static_cast<char>(kind);
  // The NUL is counted in the replaced length, so the name ends properly and the record does not
  // grow.
  record.replace(1, name.size() + 1, name + '\0');
  return record;
}

// Each placement table but the empty one starts with this record, which has to stay first and
// untouched whatever is placed behind it.
std::string Local() { return BuildLocalHostRecord({"HQ", "Head Office", "ADMIN", 'F'}); }

std::string Host(const std::string& name, const std::string& description = "Orvikon") {
  return BuildHostRecord(name, description);
}

std::string Gateway(const std::string& name, const std::string& host) {
  return BuildGatewayRecord(name, "Orvikon", host);
}

// The expected bytes are laid out by hand with literal offsets, not with the builder's constants,
// so a shifted field cannot pass by being wrong on both sides. Comparing whole records also shows
// that the bytes no field uses are NUL.
TEST(NetDirPlacementTest, NewRecordsAreBuiltAsMhsReadsThem) {
  std::string host = BuildHostRecord("library", "Orvikon");
  std::string expected(kNetDirRecordSize, '\0');
  expected[0] = 4;
  expected.replace(1, 7, "LIBRARY");
  // The description starts at byte 12 in a host record but at byte 10 in a gateway record, so the
  // two kinds cannot share one layout.
  expected.replace(12, 7, "Orvikon");
  EXPECT_EQ(host, expected);

  std::string gateway = BuildGatewayRecord("library", "Orvikon", "sales");
  // Starting again from NULs removes the host record's description, which would otherwise leave
  // letters at bytes 17 and 18.
  expected.assign(kNetDirRecordSize, '\0');
  expected[0] = 8;
  expected.replace(1, 7, "LIBRARY");
  expected.replace(10, 7, "Orvikon");
  // A gateway record also names its host, at byte 35. Here it differs from the gateway's name, so
  // a builder that mixed the two up would fail.
  expected.replace(35, 5, "SALES");
  EXPECT_EQ(gateway, expected);
}

// Records are ordered by kind byte first and by name second, and a new one goes in front of the
// first record that sorts after it. A record already there under the same name, in any case, is
// kept: at most its description changes, and then only if the new one is not empty and differs in
// more than case.
TEST(NetDirPlacementTest, HostRecordTakesItsPlace) {
  std::string described = KindRecord(kHostKind, "library");
  described.replace(12, 21, std::string("Old Description Text\0", 21));
  std::string redescribed = described;
  // Only the new text and its NUL are written. What is left of the old description, "ription
  // Text", stays behind the NUL, as do the lower-case name and the '#' bytes.
  redescribed.replace(12, 8, std::string("Orvikon\0", 8));  // the rest of the record as it was
  std::string casedAlike = KindRecord(kHostKind, "LIBRARY");
  casedAlike.replace(12, 8, std::string("ORVIKON\0", 8));
  // At 20 bytes this is no whole record. It must be neither compared nor overwritten, so an
  // appended record goes in front of it.
  const std::string tail = "an incomplete record";
  struct Case {
    const char* name;
    std::string table;
    std::string description;
    TablePlacement placement;
    std::string expected;
    // The default lets the cases leave the name out; only the one about "_" gives its own.
    std::string hostName = "library";
  } cases[] = {
      {"between ALPHA and OMEGA, later records moved down",
       Local() + Host("ALPHA") + Host("OMEGA") + Gateway("FAX", "FAX"), "Orvikon",
       TablePlacement::kInserted,
       Local() + Host("ALPHA") + Host("LIBRARY") + Host("OMEGA") + Gateway("FAX", "FAX")},
      {"present, left byte for byte", Local() + Host("LIBRARY") + Gateway("FAX", "FAX"), "Orvikon",
       TablePlacement::kUnchanged, Local() + Host("LIBRARY") + Gateway("FAX", "FAX")},
      {"present, description differing only in case", Local() + casedAlike, "Orvikon",
       TablePlacement::kUnchanged, Local() + casedAlike},
      {"present under a lower-case name with another description: description rewritten",
       Local() + described + Host("OMEGA"), "Orvikon", TablePlacement::kRewritten,
       Local() + redescribed + Host("OMEGA")},
      {"present, no description given", Local() + described, "", TablePlacement::kUnchanged,
       Local() + described},
      {"every record sorts before it: appended", Local() + Host("ALPHA"), "Orvikon",
       TablePlacement::kAppended, Local() + Host("ALPHA") + Host("LIBRARY")},
      // As an unsigned byte 85h would sort after the hosts.
      {"kind byte compared signed", Local() + Host("ALPHA") + KindRecord(0x85, "X"), "Orvikon",
       TablePlacement::kAppended,
       Local() + Host("ALPHA") + KindRecord(0x85, "X") + Host("LIBRARY")},
      {"names folded to lower case: _ before the letters", Local() + Host("ZED"), "Orvikon",
       TablePlacement::kInserted, Local() + Host("_LIBRARY") + Host("ZED"), "_library"},
      {"an incomplete tail stays behind the records", Local() + Host("ALPHA") + tail, "Orvikon",
       TablePlacement::kAppended, Local() + Host("ALPHA") + Host("LIBRARY") + tail},
      {"empty table", "", "Orvikon", TablePlacement::kAppended, Host("LIBRARY")},
  };
  // Two cases turn on how values are compared. The kind byte 85h counts as -123, which is below
  // the host kind 4, so the new host goes after it. "_" is 5Fh, below 'z' at 7Ah but above 'Z' at
  // 5Ah, so comparing in upper case would have put _LIBRARY after ZED instead of before it.
  for (const Case& c : cases) {
    std::string table = c.table;
    // The call edits the table in place, so each case works on a copy. The return value and the
    // bytes are checked separately, because a table could be right while the reported placement is
    // wrong.
    EXPECT_EQ(PlaceHostRecord(&table, c.hostName, c.description), c.placement) << c.name;
    EXPECT_EQ(table, c.expected) << c.name;
  }
}

// A gateway record is treated differently from a host record: if its description or host differs
// in more than case, the whole record is built anew instead of having one field rewritten. Kind
// still goes before name, so LIBRARY is put ahead of the kind 12 record although that one is named
// "A".
TEST(NetDirPlacementTest, GatewayRecordTakesItsPlace) {
  std::string sameButCase = KindRecord(kGatewayKind, "library");
  // Name, description and host all differ from the wanted ones in case alone, so the record must
  // stay as it is, including its '#' bytes.
  sameButCase.replace(10, 8, std::string("ORVIKON\0", 8));
  sameButCase.replace(35, 8, std::string("library\0", 8));
  std::string otherHost = Gateway("LIBRARY", "SALES");
  otherHost[100] = '#';  // a fresh record drops what else the old one held
  std::string otherDescription = BuildGatewayRecord("LIBRARY", "Mail server", "LIBRARY");
  struct Case {
    const char* name;
    std::string table;
    TablePlacement placement;
    std::string expected;
  } cases[] = {
      {"present with the same description and host", Local() + Host("LIBRARY") + sameButCase,
       TablePlacement::kUnchanged, Local() + Host("LIBRARY") + sameButCase},
      {"present for another host: a fresh record", Local() + otherHost + Gateway("ZIP", "ZIP"),
       TablePlacement::kRewritten, Local() + Gateway("LIBRARY", "LIBRARY") + Gateway("ZIP", "ZIP")},
      {"present with another description: a fresh record", Local() + otherDescription,
       TablePlacement::kRewritten, Local() + Gateway("LIBRARY", "LIBRARY")},
      {"after the hosts and ALPHA, before a later kind",
       Local() + Host("LIBRARY") + Gateway("ALPHA", "ALPHA") + KindRecord(12, "A"),
       TablePlacement::kInserted,
       Local() + Host("LIBRARY") + Gateway("ALPHA", "ALPHA") + Gateway("LIBRARY", "LIBRARY") +
           KindRecord(12, "A")},
      {"before a later name", Local() + Gateway("ZIP", "ZIP"), TablePlacement::kInserted,
       Local() + Gateway("LIBRARY", "LIBRARY") + Gateway("ZIP", "ZIP")},
      {"every record sorts before it: appended", Local() + Host("LIBRARY"),
       TablePlacement::kAppended, Local() + Host("LIBRARY") + Gateway("LIBRARY", "LIBRARY")},
  };
  for (const Case& c : cases) {
    std::string table = c.table;
    // Every case asks for the same gateway, description and host; only the table it meets changes.
    EXPECT_EQ(PlaceGatewayRecord(&table, "LIBRARY", "Orvikon", "LIBRARY"), c.placement) << c.name;
    EXPECT_EQ(table, c.expected) << c.name;
  }
}

std::string QueueHeader(char version, char flag, uint16_t count) {
  std::string header(kManagerQueueHeaderSize, '\0');
  header[0] = version;
  // The count is stored low byte first at bytes 10 and 11, so 3 becomes 03 00 and 258 becomes 02
  // 01.
  header[10] = static_cast<char>(count & 0xFF);
  header[11] = static_cast<char>(count >> 8);
  header[71] = flag;
  return header;
}

// The flag at byte 71 matters for version F, where any value but zero means long records. Version
// A stays at 128 bytes even with the flag set, while B, G and Z have 384 without it. The sizes do
// not simply grow with the letter: B is long and the later F may be short.
TEST(ManagerQueueTest, RecordSizeFollowsVersionAndFlag) {
  struct Case {
    char version;
    char flag;
    size_t size;
  } cases[] = {{'A', 0, 128},   {'B', 0, 384}, {'F', 0, 128}, {'F', 1, 384},
               {'F', 'x', 384}, {'G', 0, 384}, {'Z', 0, 384}, {'A', 1, 128}};
  for (const Case& c : cases) {
    // The flag is printed as a number because 0 and 1 are not printable characters.
    EXPECT_EQ(ManagerQueueRecordSize(QueueHeader(c.version, c.flag, 0)), c.size)
        << c.version << " flag " << static_cast<int>(c.flag);
  }
}

// The record as MHS expects it, cut to the queue's record size.
std::string ExpectedQueueRecord(uint16_t count, size_t size) {
  // The record is laid out at full length and cut afterwards, so bytes 330, 382 and 383 drop out
  // by themselves for a 128-byte queue.
  std::string record(kManagerQueueLongRecordSize, '\0');
  record.replace(0, 8, std::string("LIBRARY\0", 8));
  // Byte 9 holds the queue's count after the record is added, so the fourth record carries 4, not
  // 3.
  record[9] = static_cast<char>(count);
  record[13] = 4;
  record[14] = 1;
  record[15] = 1;
  record[18] = 'F';
  record[330] = 1;
  record[382] = '\xB1';
  record[383] = '\xB0';
  return record.substr(0, size);
}

// The place of the new record comes from the count in the header and not from the length of the
// file. With three counted records it starts at 128 + 3 * 128 = 512 in a short queue and at 128 +
// 3 * 384 = 1280 in a long one.
TEST(ManagerQueueTest, NewHostRecordGoesAfterTheCountedOnes) {
  struct Case {
    const char* name;
    char version;
    char flag;
    size_t size;
    size_t extra;  // bytes the file holds beyond its counted records
  } cases[] = {
      {"B: 384-byte records", 'B', 0, 384, 0},
      {"F, byte 71 zero: 128-byte records, bytes 330 and 382 not written", 'F', 0, 128, 0},
      {"F, byte 71 set: 384-byte records", 'F', 1, 384, 0},
      {"G: 384-byte records", 'G', 0, 384, 0},
      {"bytes beyond the count are overwritten in place", 'F', 1, 384, 500},
  };
  for (const Case& c : cases) {
    const std::string old =
        QueueHeader(c.version, c.flag, 3) + std::string(3 * c.size + c.extra, 'x');
    std::string queue = old;
    ASSERT_TRUE(AddManagerQueueRecord(&queue, "LIBRARY").ok()) << c.name;
    const size_t at = 128 + 3 * c.size;
    // The file grows only as far as needed. With 500 extra bytes it is 1780 long and the new
    // record ends at 1664, so its size stays the same.
    EXPECT_EQ(queue.size(), std::max(old.size(), at + c.size)) << c.name;
    EXPECT_EQ(ManagerQueueCount(queue), 4) << c.name;
    // Bytes 10 and 11 are left out of the two comparisons because they hold the count; all else up
    // to the new record must be unchanged.
    EXPECT_EQ(queue.substr(0, 10), old.substr(0, 10)) << c.name;
    EXPECT_EQ(queue.substr(12, at - 12), old.substr(12, at - 12)) << c.name;
    EXPECT_EQ(queue.substr(at, c.size), ExpectedQueueRecord(4, c.size)) << c.name;
    // In the case with extra bytes, the last 116 must survive. Without them the old file ends
    // where the new record starts, and the min keeps substr from throwing on a position past its
    // end.
    EXPECT_EQ(queue.substr(at + c.size), old.substr(std::min(old.size(), at + c.size))) << c.name;
  }
}

// A header cut at 71 bytes lacks the flag, and one of 127 bytes lacks only its last byte; both are
// refused like an empty file, and the queue is not changed.
TEST(ManagerQueueTest, ShortQueueTakesNoRecord) {
  for (size_t size : {size_t{0}, size_t{71}, size_t{127}}) {
    std::string queue = QueueHeader('F', 1, 2).substr(0, size);
    const std::string old = queue;
    EXPECT_EQ(AddManagerQueueRecord(&queue, "LIBRARY").code(), StatusCode::kCorrupt) << size;
    EXPECT_EQ(queue, old);
  }
}

class NetDirFileTest : public ::testing::Test {
 protected:
  // Drives() reads tree_, so tree_ has to be declared before dos_: members are built in the order
  // of their declaration, whatever this list says.
  NetDirFileTest() : dos_(SystemFileSystem(Environment()), Drives()) {}
  DriveMap Drives() {
    DriveMap drives;
    // The tree's drive letter leads to its root, so the DOS path given to the readers and the host
    // path used by WriteTable end at the same file.
    drives.Set(tree_.options().drive, tree_.root());
    return drives;
  }
  void WriteTable(const std::string& bytes) {
    testing::WriteHostFile(tree_.MailPath("PUBLIC/NETDIR.TAB"), bytes);
  }
  testing::MailTree tree_;
  Dos dos_;
};

TEST_F(NetDirFileTest, ReadsTheFirstRecordOfTheTable) {
  // The second record has other names and the version F, so a reader that strayed past the first
  // record would show it in one of the results.
  WriteTable(Record(std::string("Sales Desk\0", 11), std::string("boss\0", 5),
                    std::string("sales\0", 6), 'G') +
             Record("other", "OTHER", "OTHER"));
  std::string hostName, hostDescription, adminName;
  Status status = ReadLocalHost(dos_, tree_.MailDirDos(), &hostName, &hostDescription, &adminName);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(hostName, "SALES");
  EXPECT_EQ(hostDescription, "Sales Desk");
  EXPECT_EQ(adminName, "BOSS");
  char letter = 0;
  ASSERT_TRUE(ReadMhsVersionLetter(dos_, tree_.MailDirDos(), &letter).ok());
  EXPECT_EQ(letter, 'G');
}

// An empty table counts as corrupt, just like one of 127 bytes; not found is kept for a table that
// is not there at all.
TEST_F(NetDirFileTest, ShortOrMissingTableFails) {
  std::string hostName = "kept", hostDescription, adminName;
  WriteTable(Record("D", "A", "H").substr(0, 127));
  Status status = ReadLocalHost(dos_, tree_.MailDirDos(), &hostName, &hostDescription, &adminName);
  EXPECT_EQ(status.code(), StatusCode::kCorrupt);
  EXPECT_EQ(hostName, "kept");  // nothing half-read handed out
  WriteTable("");
  EXPECT_EQ(ReadLocalHost(dos_, tree_.MailDirDos(), &hostName, &hostDescription, &adminName).code(),
            StatusCode::kCorrupt);
  // The missing table needs a tree of its own with its own drive map, because dos_ is tied to the
  // root of the fixture's tree, where a table has just been written.
  const testing::MailTree::Options options = testing::EmptyTreeOptions();
  testing::MailTree bare(options);
  DriveMap drives;
  drives.Set(options.drive, bare.root());
  Dos dos(SystemFileSystem(Environment()), drives);
  EXPECT_EQ(ReadLocalHost(dos, bare.MailDirDos(), &hostName, &hostDescription, &adminName).code(),
            StatusCode::kNotFound);
}

// Only whole gateway records with a name are taken. The host record, the nameless gateway and the
// last 60 bytes are passed over without an error, and the two that remain keep the order of the
// file, LIBRARY before FAX, instead of being sorted.
TEST_F(NetDirFileTest, ReadsTheGatewaysOfTheTable) {
  std::string hostRecord(kNetDirRecordSize, '\0');
  hostRecord[0] = static_cast<char>(kHostKind);
  hostRecord.replace(1, 5, "NORTH");
  std::string nameless = BuildGatewayRecord("", "Orvikon");
  WriteTable(Record(std::string("Desk\0", 5), std::string("boss\0", 5), std::string("hq\0", 3)) +
             hostRecord + BuildGatewayRecord("library", "Orvikon") + nameless +
             BuildGatewayRecord("fax", "Orvikon") +
             BuildGatewayRecord("partial", "").substr(0, 60));
  DirectoryTable table;
  Status status = ReadDirectoryTable(dos_, tree_.MailDirDos(), &table);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(table.localHost.hostName, "HQ");
  EXPECT_EQ(table.localHost.adminName, "BOSS");
  ASSERT_EQ(table.gateways.size(), 2u);
  EXPECT_EQ(table.gateways[0].name, "LIBRARY");
  EXPECT_EQ(table.gateways[1].name, "FAX");
  EXPECT_EQ(table.gateways[1].hostName, "FAX");

  // A failed read must not touch the caller's table, so the host from the earlier read is still
  // there.
  WriteTable(Record("D", "A", "H").substr(0, 127));
  EXPECT_EQ(ReadDirectoryTable(dos_, tree_.MailDirDos(), &table).code(), StatusCode::kCorrupt);
  EXPECT_EQ(table.localHost.hostName, "HQ");  // left as it was
}

}  // namespace
}  // namespace orvik

// The directory table's records, built and read, and the files that hold them.
#include "mail/netdir_table.h"

#include <gtest/gtest.h>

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
  std::string record(kNetDirRecordSize, '#');
  record.replace(21, description.size(), description);
  record.replace(46, admin.size(), admin);
  record[117] = version;
  record.replace(118, host.size(), host);
  return record;
}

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
    ASSERT_TRUE(ParseLocalHostRecord(c.record, &host).ok()) << c.name;
    EXPECT_EQ(host.hostName, c.expected.hostName) << c.name;
    EXPECT_EQ(host.hostDescription, c.expected.hostDescription) << c.name;
    EXPECT_EQ(host.adminName, c.expected.adminName) << c.name;
    EXPECT_EQ(host.mhsVersion, c.expected.mhsVersion) << c.name;
  }
}

TEST(NetDirTableTest, ShortRecordIsCorrupt) {
  std::string record = Record("D", "A", std::string("H\0", 2));
  for (size_t size : {size_t{0}, size_t{100}, size_t{127}}) {
    LocalHostRecord host;
    Status status = ParseLocalHostRecord(record.substr(0, size), &host);
    EXPECT_EQ(status.code(), StatusCode::kCorrupt) << size;
  }
  LocalHostRecord host;
  EXPECT_TRUE(ParseLocalHostRecord(record + "second record", &host).ok());
  EXPECT_EQ(host.hostName, "H");
}

// What mhs init writes is what every reader takes back, cut to the fields.
TEST(NetDirTableTest, BuiltRecordsParseBack) {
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

  std::string gateway = BuildGatewayRecord("library9", "Orvikon");
  ASSERT_EQ(gateway.size(), kNetDirRecordSize);
  EXPECT_EQ(gateway[0], kGatewayKind);
  GatewayRecord parsedGateway = ParseGatewayRecord(gateway);
  EXPECT_EQ(parsedGateway.name, "LIBRARY9");
  EXPECT_EQ(parsedGateway.hostName, "LIBRARY9");
}

TEST(NetDirTableTest, TableKeepsTheOrderOfNames) {
  LocalHostRecord host{"HQ", "Head Office", "ADMIN", 'F'};
  std::string table = BuildDirectoryTable(host, {"zeta", "Alpha", "_LIB", "ALPHA"});
  ASSERT_EQ(table.size(), 4 * kNetDirRecordSize);
  std::vector<std::string> names;
  for (size_t offset = kNetDirRecordSize; offset < table.size(); offset += kNetDirRecordSize) {
    names.push_back(ParseGatewayRecord(table.substr(offset, kNetDirRecordSize)).name);
  }
  // Folded to lower case, "_" sorts after the letters' upper-case forms but
  // before their lower-case ones.
  EXPECT_EQ(names, (std::vector<std::string>{"_LIB", "ALPHA", "ZETA"}));
}

class NetDirFileTest : public ::testing::Test {
 protected:
  NetDirFileTest() : dos_(SystemFileSystem(Environment()), Drives()) {}
  DriveMap Drives() {
    DriveMap drives;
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

TEST_F(NetDirFileTest, ShortOrMissingTableFails) {
  std::string hostName = "kept", hostDescription, adminName;
  WriteTable(Record("D", "A", "H").substr(0, 127));
  Status status = ReadLocalHost(dos_, tree_.MailDirDos(), &hostName, &hostDescription, &adminName);
  EXPECT_EQ(status.code(), StatusCode::kCorrupt);
  EXPECT_EQ(hostName, "kept");  // nothing half-read handed out
  WriteTable("");
  EXPECT_EQ(ReadLocalHost(dos_, tree_.MailDirDos(), &hostName, &hostDescription, &adminName).code(),
            StatusCode::kCorrupt);
  testing::MailTree::Options options;
  options.writeNetdir = false;
  testing::MailTree bare(options);
  DriveMap drives;
  drives.Set(options.drive, bare.root());
  Dos dos(SystemFileSystem(Environment()), drives);
  EXPECT_EQ(ReadLocalHost(dos, bare.MailDirDos(), &hostName, &hostDescription, &adminName).code(),
            StatusCode::kNotFound);
}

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

  WriteTable(Record("D", "A", "H").substr(0, 127));
  EXPECT_EQ(ReadDirectoryTable(dos_, tree_.MailDirDos(), &table).code(), StatusCode::kCorrupt);
  EXPECT_EQ(table.localHost.hostName, "HQ");  // left as it was
}

}  // namespace
}  // namespace orvik

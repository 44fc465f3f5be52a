/*
 * Talks to PostgreSQL through libpq: one connection class runs transactions, queries and bulk
 * scans, and a separate one waits for notifications. Query and Execute go through Run, which
 * prepares each SQL text once per connection and sends parameters as text, while transaction and
 * cursor commands go through Simple. Failed statements end in Throw, which turns libpq's state
 * into a DbError kind the caller can act on. Writers run the SQL from NotifySql, and a listener on
 * the same channel receives its payload in Wait.
 */
#include "PostgresDatabase.h"

#include <libpq-fe.h>

#include <sys/select.h>

#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace cmstore {

namespace {

// Owns one PGresult and clears it on scope exit, also when Throw unwinds. PQclear accepts null, so
// a result libpq could not allocate needs no special case.
class PgResult {
 public:
  explicit PgResult(PGresult* r) : mRes(r) {}
  ~PgResult() { PQclear(mRes); }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PGresult* get() const { return mRes; }

 private:
  PGresult* mRes;
};

// One session with its own prepared statements. Scan opens its own transaction, so it must not be
// called between Begin and Commit.
class PostgresConnection : public DbConnection {
 public:
  explicit PostgresConnection(const std::string& url) {
    mConn = PQconnectdb(url.c_str());
    if (!mConn || PQstatus(mConn) != CONNECTION_OK) {
      // The message may quote the URL's host but never its password (libpq does not echo it).
      std::string msg = mConn ? PQerrorMessage(mConn) : "out of memory";
      // The message was copied above because PQfinish frees the buffer it came from. The
      // destructor does not run when a constructor throws, so the connection has to be closed
      // here.
      PQfinish(mConn);
      mConn = nullptr;
      throw DbError(DbError::Kind::Unavailable, "postgresql connect: " + Trim(msg));
    }
    // Notices ("relation already exists, skipping") are not errors; keep them out of the log.
    PQsetNoticeProcessor(mConn, [](void*, const char*) {}, nullptr);
  }

  ~PostgresConnection() override { PQfinish(mConn); }

  // The flag is ignored: reads and writes start with the same plain BEGIN.
  void Begin(bool) override { Simple("BEGIN"); }
  void Commit() override { Simple("COMMIT"); }
  // Does not throw: the result is dropped, so it can run while another error is being handled. An
  // idle connection has nothing to undo and is left alone.
  void Rollback() override {
    if (PQtransactionStatus(mConn) != PQTRANS_IDLE) PgResult r(PQexec(mConn, "ROLLBACK"));
  }
  // There is a single savepoint name, so each one should be released or rolled back before the
  // next is set.
  void Savepoint() override { Simple("SAVEPOINT w"); }
  void RollbackToSavepoint() override {
    // Rolling back to a savepoint leaves it defined; the RELEASE that follows removes it, so
    // repeated use does not stack up savepoints called w.
    Simple("ROLLBACK TO SAVEPOINT w");
    Simple("RELEASE SAVEPOINT w");
  }
  void ReleaseSavepoint() override { Simple("RELEASE SAVEPOINT w"); }

  // types describes the selected columns by position: types[0] decodes column 0, and so on. Its
  // length sets how many columns are read.
  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params,
                         const std::vector<ColumnType>& types) override {
    PgResult res(Run(sql, params));
    int status = PQresultStatus(res.get());
    if (status != PGRES_TUPLES_OK) Throw(res.get());
    int n = PQntuples(res.get());
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
      Row row;
      for (size_t i = 0; i < types.size(); ++i) {
        int c = static_cast<int>(i);
        if (PQgetisnull(res.get(), r, c)) {
          row.emplace_back();
          continue;
        }
        const char* text = PQgetvalue(res.get(), r, c);
        // Results arrive in text format, so numbers are parsed from decimal digits and a boolean
        // is the letter t or f.
        switch (types[i]) {
          case ColumnType::Int:
          case ColumnType::Date: row.emplace_back(static_cast<std::int64_t>(std::strtoll(text, nullptr, 10))); break;
          case ColumnType::Bool: row.emplace_back(text[0] == 't'); break;
          case ColumnType::String:
            row.emplace_back(std::string(text, static_cast<size_t>(PQgetlength(res.get(), r, c))));
            break;
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  // The cell array is reused for every row and its text points into the current slice, so the
  // callback must copy whatever it keeps. For a null cell only the null flag is set; number and
  // text may still hold an earlier row's values.
  void Scan(const std::string& sql, const std::vector<ColumnType>& types,
            const std::function<void(const DbCell*)>& each) override {
    // A cursor in a read-only transaction: one snapshot, fetched in slices so that libpq never
    // holds the whole table. The next slice is asked for before this one is handed over, so
    // the server reads it meanwhile.
    static const char* const kFetch = "FETCH FORWARD 20000 FROM cm_scan";
    Simple("BEGIN READ ONLY");
    try {
      Simple(("DECLARE cm_scan NO SCROLL CURSOR FOR " + sql).c_str());
      if (!PQsendQuery(mConn, kFetch)) Throw(nullptr);
      std::vector<DbCell> cells(types.size());
      for (;;) {
        PgResult res(TakeResult());
        if (PQresultStatus(res.get()) != PGRES_TUPLES_OK) Throw(res.get());
        int n = PQntuples(res.get());
        // Only an empty slice ends the scan. 45,000 rows come as 20,000, 20,000, 5,000 and then 0,
        // and since no further FETCH is sent after the empty one, the connection is free for CLOSE
        // and COMMIT.
        if (n == 0) break;
        if (!PQsendQuery(mConn, kFetch)) Throw(nullptr);
        for (int r = 0; r < n; ++r) {
          for (size_t i = 0; i < types.size(); ++i) {
            int c = static_cast<int>(i);
            DbCell& cell = cells[i];
            cell.null = PQgetisnull(res.get(), r, c);
            if (cell.null) continue;
            const char* text = PQgetvalue(res.get(), r, c);
            switch (types[i]) {
              case ColumnType::Int:
              case ColumnType::Date: cell.number = std::strtoll(text, nullptr, 10); break;
              case ColumnType::Bool: cell.number = text[0] == 't'; break;
              case ColumnType::String:
                cell.text = std::string_view(text, static_cast<size_t>(PQgetlength(res.get(), r, c)));
                break;
            }
          }
          each(cells.data());
        }
      }
      Simple("CLOSE cm_scan");
      Simple("COMMIT");
    } catch (...) {
      Rollback();  // PQexec discards a slice still on its way
      throw;
    }
  }

  // Returns the affected row count, or 0 for a command that reports none, as its count string is
  // empty. Row-returning statements are accepted too, which lets the SELECT from NotifySql run
  // through here.
  long long Execute(const std::string& sql, const std::vector<Value>& params) override {
    PgResult res(Run(sql, params));
    int status = PQresultStatus(res.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Throw(res.get());
    return std::atoll(PQcmdTuples(res.get()));
  }

  // A connection still inside a transaction, even a failed one, counts as unhealthy.
  bool Healthy() override { return PQstatus(mConn) == CONNECTION_OK && PQtransactionStatus(mConn) == PQTRANS_IDLE; }

 private:
  static std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
  }

  // The result of the query sent last; libpq wants the results read up to the closing NULL.
  PGresult* TakeResult() {
    PGresult* first = PQgetResult(mConn);
    while (PGresult* more = PQgetResult(mConn)) PQclear(more);
    return first;
  }

  // For statements that return no rows; a SELECT would be treated as a failure here.
  void Simple(const char* sql) {
    PgResult res(PQexec(mConn, sql));
    if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) Throw(res.get());
  }

  // A null res means there is no result to inspect, so the message comes from the connection and
  // no SQLSTATE is available. The text is copied before unwinding clears the result.
  [[noreturn]] void Throw(PGresult* res) {
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    std::string msg = Trim(res ? PQresultErrorMessage(res) : PQerrorMessage(mConn));
    DbError::Kind kind = DbError::Kind::Other;
    // Checked first, so a lost connection is reported as Unavailable whatever SQLSTATE came with
    // it.
    if (PQstatus(mConn) != CONNECTION_OK) {
      kind = DbError::Kind::Unavailable;
    } else if (state && std::strcmp(state, "23505") == 0) {
      // The full code is compared, so other constraint failures, such as 23503 for a foreign key,
      // stay Other.
      kind = DbError::Kind::UniqueViolation;
    } else if (state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0)) {
      // Serialization failure and deadlock: the server aborted this transaction because of a
      // concurrent one.
      kind = DbError::Kind::Conflict;
    } else if (state && (std::strncmp(state, "08", 2) == 0 || std::strncmp(state, "57", 2) == 0 ||
                         std::strncmp(state, "53", 2) == 0)) {
      // These are matched by class, the first two characters: 57P01, sent when the server shuts
      // down, matches "57".
      kind = DbError::Kind::Unavailable;
    }
    throw DbError(kind, "postgresql: " + msg);
  }

  // The caller owns the returned result and must check its status, since a failed statement still
  // yields a result.
  PGresult* Run(const std::string& sql, const std::vector<Value>& params) {
    auto it = mStatements.find(sql);
    if (it == mStatements.end()) {
      // Entries are never removed, so the size gives an unused name: with two statements held, the
      // next is cm3. The entry is added only after PQprepare succeeds, so a failed text is
      // prepared afresh next time.
      std::string name = "cm" + std::to_string(mStatements.size() + 1);
      PgResult prep(PQprepare(mConn, name.c_str(), sql.c_str(), 0, nullptr));
      if (PQresultStatus(prep.get()) != PGRES_COMMAND_OK) Throw(prep.get());
      it = mStatements.emplace(sql, name).first;
    }
    // Sized up front and not resized afterwards, because values keeps pointers into these strings
    // until the call returns.
    std::vector<std::string> text(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
      const Value& v = params[i];
      // The pointer stays nullptr, which libpq sends as SQL NULL; an empty string gets a real
      // pointer and stays distinct.
      if (IsNull(v)) continue;
      if (const auto* n = std::get_if<std::int64_t>(&v)) {
        text[i] = std::to_string(*n);
      } else if (const auto* b = std::get_if<bool>(&v)) {
        text[i] = *b ? "t" : "f";
      } else {
        text[i] = std::get<std::string>(v);
      }
      values[i] = text[i].c_str();
    }
    PGresult* res = PQexecPrepared(mConn, it->second.c_str(), static_cast<int>(params.size()), values.data(), nullptr,
                                   nullptr, 0);
    if (!res) throw DbError(DbError::Kind::Unavailable, "postgresql: " + Trim(PQerrorMessage(mConn)));
    return res;
  }

  PGconn* mConn = nullptr;
  // SQL text to statement name. Prepared statements belong to the session, so this map must live
  // and die with mConn.
  std::unordered_map<std::string, std::string> mStatements;
};

}  // namespace

std::string PostgresDatabase::SqlType(ColumnType type) const {
  switch (type) {
    // INTEGER is 32 bits wide although values travel as 64-bit here: the server refuses to store
    // 2147483648 in such a column. Dates get BIGINT.
    case ColumnType::Int: return "INTEGER";
    case ColumnType::Bool: return "BOOLEAN";
    case ColumnType::Date: return "BIGINT";
    case ColumnType::String: return "TEXT COLLATE \"C\"";  // byte order, as SQLite sorts
  }
  return "TEXT";
}

std::unique_ptr<DbConnection> PostgresDatabase::Connect() { return std::make_unique<PostgresConnection>(mUrl); }

namespace {

// Holds a connection of its own for its whole life, since LISTEN is bound to the session that
// issued it.
class PostgresListener : public ChangeListener {
 public:
  PostgresListener(const std::string& url, const std::string& channel) {
    mConn = PQconnectdb(url.c_str());
    if (!mConn || PQstatus(mConn) != CONNECTION_OK) {
      PQfinish(mConn);
      mConn = nullptr;
      throw DbError(DbError::Kind::Unavailable, "postgresql listen: cannot connect");
    }
    PQsetNoticeProcessor(mConn, [](void*, const char*) {}, nullptr);
    // The channel is a schema-free fixed word chosen by the store, never outside input.
    PgResult r(PQexec(mConn, ("LISTEN \"" + channel + "\"").c_str()));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
      // A PGresult outlives its connection, so r can still be cleared after this.
      PQfinish(mConn);
      mConn = nullptr;
      throw DbError(DbError::Kind::Unavailable, "postgresql listen: LISTEN failed");
    }
  }
  ~PostgresListener() override { PQfinish(mConn); }
  PostgresListener(const PostgresListener&) = delete;
  PostgresListener& operator=(const PostgresListener&) = delete;

  // Returns with payloads still empty on a timeout or an interrupted wait, and throws Unavailable
  // once the connection is lost. payloads should come in empty, as anything already in it makes
  // the call return at once.
  void Wait(int timeoutMs, std::vector<std::string>& payloads) override {
    // Notifications libpq has already read no longer make the socket readable, so they must be
    // collected before select or they would sit until more data arrived.
    Drain(payloads);
    if (!payloads.empty()) return;
    int fd = PQsocket(mConn);
    if (fd < 0) throw DbError(DbError::Kind::Unavailable, "postgresql listen: connection lost");
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    if (select(fd + 1, &set, nullptr, nullptr, &tv) < 0) return;  // EINTR: the caller waits again
    if (!PQconsumeInput(mConn) || PQstatus(mConn) != CONNECTION_OK) {
      throw DbError(DbError::Kind::Unavailable, "postgresql listen: connection lost");
    }
    Drain(payloads);
  }

 private:
  // Appends in arrival order without reading the socket; PQconsumeInput does that. Each
  // notification is ours to free.
  void Drain(std::vector<std::string>& payloads) {
    while (PGnotify* n = PQnotifies(mConn)) {
      payloads.emplace_back(n->extra ? n->extra : "");
      PQfreemem(n);
    }
  }

  PGconn* mConn = nullptr;
};

}  // namespace

std::unique_ptr<ChangeListener> PostgresDatabase::Listen(const std::string& channel) {
  return std::make_unique<PostgresListener>(mUrl, channel);
}

// n is the payload's parameter number: channel x with n = 1 gives SELECT pg_notify('x', $1). The
// name is a string here and a quoted identifier in LISTEN, so its case is kept on both sides. The
// channel is inserted unescaped and must contain no quotes.
std::string PostgresDatabase::NotifySql(const std::string& channel, int n) const {
  return "SELECT pg_notify('" + channel + "', $" + std::to_string(n) + ")";
}

}  // namespace cmstore

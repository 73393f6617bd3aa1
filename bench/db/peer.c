/* The peer of bench/db/db.prg: the same steps on SQLite (default cache,
 * synchronous and journal off, prepared statements), and for appending, one
 * positioned write of each 61-byte record to a plain file.
 *   bench_db_peer STEP N
 * setup: fills t.sqlite with N rows (not timed; the other steps need it);
 * append: writes N records to t.raw, each with one pwrite;
 * build: CREATE INDEX on key; seek: 200,000 SELECTs (N if fewer) of one row by key;
 * walk: SELECT data FROM t ORDER BY key. Keys and the records sought are
 * made by the same arithmetic as db.prg's. */
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void key_of(unsigned long long i, char out[21]) {
  unsigned long long x = (i * 69069 + 1013904223) % 4294967296ULL;
  int n = 0;
  for (int k = 1; k <= 4; k++) {
    unsigned long long p[3] = {x % 676, x / 676 % 676, x / 456976 % 676};
    for (int j = 0; j < (k < 4 ? 3 : 2); j++) {
      out[n++] = (char)('A' + p[j] / 26);
      out[n++] = (char)('A' + p[j] % 26);
    }
    x = (x * 69069 + 1) % 4294967296ULL;
  }
  out[20] = 0;
}

static void data_of(unsigned long long i, char out[41]) {
  snprintf(out, 41, "%10llu%s", i, "abcdefghijklmnopqrstuvwxyz0123");
}

static sqlite3* db;

static void run(const char* sql) {
  char* err = NULL;
  if (sqlite3_exec(db, sql, NULL, NULL, &err) != SQLITE_OK) {
    fprintf(stderr, "peer: %s: %s\n", sql, err);
    exit(1);
  }
}

static sqlite3_stmt* prepare(const char* sql) {
  sqlite3_stmt* st;
  if (sqlite3_prepare_v2(db, sql, -1, &st, NULL) != SQLITE_OK) {
    fprintf(stderr, "peer: %s: %s\n", sql, sqlite3_errmsg(db));
    exit(1);
  }
  return st;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: bench_db_peer setup|append|build|seek|walk N\n");
    return 2;
  }
  const char* step = argv[1];
  unsigned long long n = strtoull(argv[2], NULL, 10);
  char key[21], data[41];

  if (strcmp(step, "append") == 0) {
    int fd = open("t.raw", O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return 1;
    char rec[61];
    for (unsigned long long i = 1; i <= n; i++) {
      key_of(i, key);
      data_of(i, data);
      rec[0] = ' ';
      memcpy(rec + 1, key, 20);
      memcpy(rec + 21, data, 40);
      if (pwrite(fd, rec, sizeof rec, (off_t)((i - 1) * sizeof rec)) != (ssize_t)sizeof rec) return 1;
    }
    close(fd);
    printf("%llu %s\n", n, key);
    return 0;
  }

  if (sqlite3_open("t.sqlite", &db) != SQLITE_OK) return 1;
  run("PRAGMA synchronous=OFF");
  run("PRAGMA journal_mode=OFF");
  if (strcmp(step, "setup") == 0) {
    run("DROP TABLE IF EXISTS t");
    run("CREATE TABLE t(key TEXT, data TEXT)");
    run("BEGIN");
    sqlite3_stmt* ins = prepare("INSERT INTO t VALUES(?, ?)");
    for (unsigned long long i = 1; i <= n; i++) {
      key_of(i, key);
      data_of(i, data);
      sqlite3_bind_text(ins, 1, key, 20, SQLITE_STATIC);
      sqlite3_bind_text(ins, 2, data, 40, SQLITE_STATIC);
      if (sqlite3_step(ins) != SQLITE_DONE) return 1;
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    run("COMMIT");
  } else if (strcmp(step, "build") == 0) {
    run("CREATE INDEX tkey ON t(key)");
    sqlite3_stmt* first = prepare("SELECT key FROM t ORDER BY key, rowid LIMIT 1");
    sqlite3_stmt* last = prepare("SELECT key FROM t ORDER BY key DESC, rowid DESC LIMIT 1");
    if (sqlite3_step(first) != SQLITE_ROW || sqlite3_step(last) != SQLITE_ROW) return 1;
    printf("%s %s\n", sqlite3_column_text(first, 0), sqlite3_column_text(last, 0));
    sqlite3_finalize(first);
    sqlite3_finalize(last);
  } else if (strcmp(step, "seek") == 0) {
    sqlite3_stmt* sel = prepare("SELECT data FROM t WHERE key = ? LIMIT 1");
    unsigned long long r = 12345, found = 0, sum = 0;
    for (unsigned long long i = 0; i < n && i < 200000; i++) {
      r = (r * 69069 + 1) % 4294967296ULL;
      key_of(r % n + 1, key);
      sqlite3_bind_text(sel, 1, key, 20, SQLITE_STATIC);
      if (sqlite3_step(sel) == SQLITE_ROW) {
        found++;
        sum += strtoull((const char*)sqlite3_column_text(sel, 0), NULL, 10);
      }
      sqlite3_reset(sel);
    }
    sqlite3_finalize(sel);
    printf("%llu %llu\n", found, sum);
  } else if (strcmp(step, "walk") == 0) {
    sqlite3_stmt* sel = prepare("SELECT data FROM t ORDER BY key");
    unsigned long long count = 0, sum = 0;
    while (sqlite3_step(sel) == SQLITE_ROW) {
      count++;
      sum = (sum * 31 + strtoull((const char*)sqlite3_column_text(sel, 0), NULL, 10)) % 1000000007ULL;
    }
    sqlite3_finalize(sel);
    printf("%llu %llu\n", count, sum);
  } else {
    fprintf(stderr, "peer: no step %s\n", step);
    return 2;
  }
  sqlite3_close(db);
  return 0;
}

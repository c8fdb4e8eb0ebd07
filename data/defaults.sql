-- Rows of a new settings database. Every field not named here takes its column default, the
-- value of a fresh row (see schema.sql). Rows are never added or removed by the program.

INSERT INTO GeneralSettings DEFAULT VALUES;

-- Author profiles 1 to 20, all cleared and not in use (no recorder ID).
WITH RECURSIVE profile(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM profile WHERE n < 20)
INSERT INTO Authors (NumericSorter) SELECT n FROM profile;

-- The five FTP server slots.
WITH RECURSIVE slot(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM slot WHERE n < 5)
INSERT INTO FtpSettings (ID, FtpServerName) SELECT n, 'Ftp' || n FROM slot;

INSERT INTO RevisionInfo (Revision) VALUES ('R1');

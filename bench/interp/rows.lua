-- Rows of a table held in memory: a small table of a string and a number
-- added for every row, then every row walked and read. The argument is
-- the number of rows.
local n = tonumber(arg[1])
local rows = {}
for i = 1, n do
  rows[#rows + 1] = {string.format("%10d", i), i}
end
local s = 0
for i = 1, #rows do
  local row = rows[i]
  s = (s + #row[1] + row[2]) % 1000003
end
print(s .. " " .. #rows)

-- Allocation of small arrays: a three-element table and a nested pair made
-- on every turn and read once; the collector reclaims them. The argument is
-- the number of turns.
local n = tonumber(arg[1])
local s = 0
for i = 1, n do
  local a = {i, i % 13, "x"}
  local p = {a, {i % 7}}
  s = (s + a[2] + p[2][1] + #p[1]) % 1000003
end
print(s)

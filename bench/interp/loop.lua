-- An arithmetic loop over locals: integer sums, products and remainders
-- kept below a million. The argument is the number of turns.
local n = tonumber(arg[1])
local s, t = 0, 1
for i = 1, n do
  s = (s + i * 3 - (i % 7)) % 1000003
  t = (t * 7 + s) % 65521
end
print(s .. " " .. t)
